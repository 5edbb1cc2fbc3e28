#!/usr/bin/env bash
# Builds the four files of a release from the checkout's commit into one
# folder, build/release/orbelin-VERSION/:
#   orbelin_VERSION_amd64.deb          the Debian package (scripts/package.sh)
#   orbelin-VERSION-windows-x64.exe    the Windows program,
#   orbelin-VERSION-windows-x64.msi    its installer and
#   orbelin-VERSION-windows-x64.zip    its zip (scripts/package_windows.sh),
# with SHA256SUMS beside them, and prints that folder's path last. The
# winget manifest for the MSI is left in build/release/windows/winget/.
#
# Every file's time is SOURCE_DATE_EPOCH, the commit's time unless set, so
# two runs on one commit, in any two folders, give the same SHA256SUMS. The
# Windows program is built afresh, alone (no tests), in build/release/windows.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh
umask 022
release_time
[[ -z $(git status --porcelain --untracked-files=no 2>/dev/null) ]] ||
    echo "release.sh: the checkout has uncommitted changes; they go into these packages, and no one can rebuild them from the commit" >&2

install_missing "${WINDOWS_BUILD_PACKAGES[@]}"
deb=$(bash scripts/package.sh | tail -n 1)

windows=$PWD/build/release/windows
rm -rf "$windows"
echo "Configuring and building the Windows program in $windows ..." >&2
cmake --preset windows -B "$windows" -DORBELIN_TESTS=OFF -DORBELIN_BENCH=OFF >/dev/null
cmake --build "$windows" -j "$(nproc)" >&2
packed=$(ORBELIN_PACKAGE_NO_BUILD=1 ORBELIN_WINDOWS_BUILD=$windows bash scripts/package_windows.sh | tail -n 2)
msi=$(head -n 1 <<<"$packed")
zip=$(tail -n 1 <<<"$packed")

version=$(dpkg-deb -f "$deb" Version)
folder=$PWD/build/release/orbelin-$version
rm -rf "$folder"
mkdir -p "$folder"
cp "$deb" "$msi" "$zip" "$folder/"
cp "$windows/win32/orbelin.exe" "$folder/orbelin-$version-windows-x64.exe"
chmod 0644 "$folder"/*
(cd "$folder" && LC_ALL=C sha256sum -- * >SHA256SUMS && chmod 0644 SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
echo "$folder"
