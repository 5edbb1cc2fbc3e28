#!/usr/bin/env bash
# What Windows users get: builds the windows preset (MinGW-w64, linked
# statically, the program stripped) and makes, in its build folder,
#   orbelin-VERSION-windows-x64.msi  the per-user installer
#                                    (packaging/windows/orbelin.wxs.in, built
#                                    with wixl),
#   winget/                          its winget manifest (the templates in
#                                    packaging/windows/winget/ filled in with
#                                    the version, the MSI's SHA-256 and its
#                                    product code),
#   orbelin-VERSION-windows-x64.zip  orbelin.exe, LICENSE.txt (the
#                                    repository's LICENSE), README.txt
#                                    (packaging/windows/readme.txt) and
#                                    THIRD-PARTY-NOTICES.txt (the notices of
#                                    the libraries linked into the program,
#                                    packaging/windows/notices.txt), the text
#                                    files with Windows line ends.
# Prints the MSI's path, then the zip's, last.
#
# Reproducible: the program's time stamp and every date in the MSI and the
# zip is SOURCE_DATE_EPOCH, the commit's time unless the caller sets it, and
# every file is written 0644 whatever the caller's umask.
#
# ORBELIN_PACKAGE_NO_BUILD=1 packs what the build already holds, and
# ORBELIN_WINDOWS_BUILD names another build folder (the package test uses
# both, running inside that build's own tests).
set -euo pipefail
# A build folder given relative is relative to where the script is called.
given_build=${ORBELIN_WINDOWS_BUILD:+$(realpath -m "$ORBELIN_WINDOWS_BUILD")}
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh
umask 022
release_time

build=${given_build:-$PWD/build/windows}
if [[ -z ${ORBELIN_PACKAGE_NO_BUILD:-} ]]; then
    install_missing "${WINDOWS_BUILD_PACKAGES[@]}"
    build_preset windows >&2
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || { echo "package_windows.sh: no project version in $build/CMakeCache.txt" >&2; exit 1; }
publisher=$(sed -n 's/^ORBELIN_AUTHORS:INTERNAL=//p' "$build/CMakeCache.txt")
[[ -n $publisher ]] || { echo "package_windows.sh: no ORBELIN_AUTHORS in $build/CMakeCache.txt" >&2; exit 1; }

stage=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT
program=$build/win32/orbelin.exe
[[ -f $program ]] || { echo "package_windows.sh: no $program; build the windows preset first" >&2; exit 1; }
cp "$program" "$stage/orbelin.exe"
# Windows' own editors show LF-only text as one long line.
sed 's/\r*$/\r/' LICENSE >"$stage/LICENSE.txt"
sed 's/\r*$/\r/' packaging/windows/readme.txt >"$stage/README.txt"
sed 's/\r*$/\r/' packaging/windows/notices.txt >"$stage/THIRD-PARTY-NOTICES.txt"
chmod 0644 "$stage"/*

zip=$build/orbelin-$version-windows-x64.zip
rm -f "$zip"
python3 packaging/windows/make_zip.py "$zip" "$SOURCE_DATE_EPOCH" "$stage"/*
chmod 0644 "$zip"

msi=$build/orbelin-$version-windows-x64.msi
bash packaging/windows/make_msi.sh "$version" "$publisher" "$program" "$build/win32/orbelin.ico" "$msi"
bash packaging/windows/make_winget.sh "$version" "$publisher" "$msi" "$build/winget"
echo "$msi"
echo "$zip"
