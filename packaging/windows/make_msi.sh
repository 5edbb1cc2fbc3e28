#!/usr/bin/env bash
# make_msi.sh VERSION PUBLISHER PROGRAM ICON OUTPUT.msi
# Builds the per-user installer from orbelin.wxs.in with wixl. The MSI is
# written beside OUTPUT first and renamed onto it only once whole, so a
# failed build never leaves a broken installer under the published name.
set -euo pipefail
version=$1 publisher=$2 program=$3 icon=$4 output=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Windows Installer compares up to three numeric fields of a version.
[[ $version =~ ^[0-9]+(\.[0-9]+){0,2}$ ]] || { echo "make_msi.sh: '$version' is not an installer version (up to three numbers)" >&2; exit 1; }
xml_escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g' <<<"$1"; }
sed_escape() { sed -e 's/[\\/&|]/\\&/g' <<<"$1"; }

# wixl runs in the stage folder, so every path it is given is absolute.
output=$(realpath -m "$output")
stage=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-msi.XXXXXX")
partial=$(mktemp "$output.XXXXXX")
trap 'rm -rf "$stage" "$partial"' EXIT
# wixl takes sources relative to where it runs.
cp "$program" "$stage/orbelin.exe"
cp "$icon" "$stage/orbelin.ico"
sed -e "s|@VERSION@|$(sed_escape "$version")|g" \
    -e "s|@PUBLISHER@|$(sed_escape "$(xml_escape "$publisher")")|g" \
    "$here/orbelin.wxs.in" >"$stage/orbelin.wxs"
(cd "$stage" && wixl --arch x64 --output "$partial" orbelin.wxs) >&2
# wixl can say it succeeded with nothing written: the MSI must open and
# name its product before it takes the published name.
if ! msiinfo export "$partial" Property 2>/dev/null | grep -q '^ProductCode'; then
    echo "make_msi.sh: wixl made no readable MSI from orbelin.wxs" >&2
    exit 1
fi
mv -f "$partial" "$output"
