#!/usr/bin/env bash
# Makes the Debian package: installs what is missing, builds the program
# alone in Release in build/package, and has CPack pack it (dependencies from
# dpkg-shlibdeps, the binary stripped). Prints the package's path last.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh

# dpkg-shlibdeps (dpkg-dev) and file find the libraries the binary needs.
install_missing "${PROGRAM_PACKAGES[@]}" dpkg-dev file
echo "Configuring build/package ..."
cmake --preset package >/dev/null
echo "Building ..."
cmake --build --preset package -j "$(nproc)"
echo "Packing ..."
rm -f build/package/orbelin_*.deb
cpack --preset package >/dev/null
package=$(ls build/package/orbelin_*.deb)
echo "$PWD/$package"
