#!/usr/bin/env bash
# Makes the Debian package: installs what is missing, builds the program
# alone in Release in build/package with Debian's hardening flags
# (dpkg-buildflags), and has CPack pack it (dependencies from
# dpkg-shlibdeps, the binary stripped). Prints the package's path last.
#
# Reproducible: every time stamp in the package is SOURCE_DATE_EPOCH, the
# commit's time unless the caller sets it; no path of this machine goes in
# (the flags map the checkout to "."), and the files' modes do not depend on
# the caller's umask. Two checkouts of one commit give the same bytes.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh
umask 022
release_time

# dpkg-shlibdeps (dpkg-dev) and file find the libraries the binary needs.
install_missing "${PROGRAM_PACKAGES[@]}" dpkg-dev file
# All of Debian's hardening, immediate binding (bindnow) included; run from
# the checkout's root, so its path is what the flags map to ".".
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
echo "Configuring build/package ..."
cmake --preset package -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
echo "Building ..."
cmake --build --preset package -j "$(nproc)"
echo "Packing ..."
rm -f build/package/orbelin_*.deb
cpack --preset package >/dev/null
package=$(ls build/package/orbelin_*.deb)
chmod 0644 "$package"
echo "$PWD/$package"
