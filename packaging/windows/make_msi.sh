#!/usr/bin/env bash
# make_msi.sh VERSION PUBLISHER PROGRAM ICON OUTPUT.msi
# Builds the per-user installer from orbelin.wxs.in with wixl; it installs
# the program with the repository's LICENSE and notices.txt beside it (as
# LICENSE.txt and THIRD-PARTY-NOTICES.txt). The MSI is written beside OUTPUT
# first and renamed onto it only once whole, so a failed build never leaves
# a broken installer under the published name.
#
# The same inputs give the same bytes: the product code and the package
# code are derived from the version and the content, and every date in the
# file (the cabinet's file dates, the summary's times) is SOURCE_DATE_EPOCH,
# the commit's time unless the caller sets it.
set -euo pipefail
version=$1 publisher=$2 program=$3 icon=$4 output=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/setup.sh"
umask 022
pushd "$here" >/dev/null
release_time
popd >/dev/null

# Windows Installer compares up to three numeric fields of a version.
[[ $version =~ ^[0-9]+(\.[0-9]+){0,2}$ ]] || { echo "make_msi.sh: '$version' is not an installer version (up to three numbers)" >&2; exit 1; }
xml_escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g' <<<"$1"; }
sed_escape() { sed -e 's/[\\/&|]/\\&/g' <<<"$1"; }

# wixl runs in the stage folder, so every path it is given is absolute.
output=$(realpath -m "$output")
stage=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-msi.XXXXXX")
partial=$(mktemp "$output.XXXXXX")
trap 'rm -rf "$stage" "$partial"' EXIT
# wixl takes sources relative to where it runs, and each file's date in the
# cabinet from the file.
cp "$program" "$stage/orbelin.exe"
cp "$icon" "$stage/orbelin.ico"
# Windows' own editors show LF-only text as one long line.
sed 's/\r*$/\r/' "$here/../../LICENSE" >"$stage/LICENSE.txt"
sed 's/\r*$/\r/' "$here/notices.txt" >"$stage/THIRD-PARTY-NOTICES.txt"
touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*
fill() {
    sed -e "s|@VERSION@|$(sed_escape "$version")|g" \
        -e "s|@PUBLISHER@|$(sed_escape "$(xml_escape "$publisher")")|g" \
        -e "s|@PRODUCT_CODE@|$1|g" \
        "$here/orbelin.wxs.in"
}
# The codes: name-based GUIDs (RFC 4122, version 5) of the installer's
# description and every file it installs; the package code names this very
# file, so it covers the build's time too.
content=$(fill '' | sha256sum | cut -d' ' -f1; (cd "$stage" && sha256sum orbelin.exe orbelin.ico LICENSE.txt THIRD-PARTY-NOTICES.txt))
guid() { python3 -c 'import sys, uuid; print("{%s}" % str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' "$@"; }
# The upgrade code is this product's namespace.
upgrade_code=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/\1/p' "$here/orbelin.wxs.in")
product_code=$(guid "$upgrade_code" "product $version $content")
package_code=$(guid "$upgrade_code" "package $version $SOURCE_DATE_EPOCH $content")
fill "$product_code" >"$stage/orbelin.wxs"
(cd "$stage" && wixl --arch x64 --output "$partial" orbelin.wxs) >&2
# wixl can say it succeeded with nothing written: the MSI must open and
# name its product before it takes the published name.
# (Read whole first: grep -q stopping early would fail the pipe.)
properties=$(msiinfo export "$partial" Property 2>/dev/null) || properties=
if ! grep -q "^ProductCode.$product_code" <<<"$properties"; then
    echo "make_msi.sh: wixl made no readable MSI from orbelin.wxs" >&2
    exit 1
fi
# wixl has no AllowSameVersionUpgrades: the upgrade's range is made to
# include this version (msidbUpgradeAttributesVersionMaxInclusive, 0x200),
# so that installing a rebuild of the installed version replaces it. A
# newer version is still a downgrade, refused.
mkdir "$stage/tables"
msiinfo export "$partial" Upgrade |
    awk -F'\t' 'BEGIN { OFS = "\t" } { sub(/\r$/, "") } NR > 3 && $7 == "WIX_UPGRADE_DETECTED" && $5 % 1024 < 512 { $5 += 512 } { print $0 "\r" }' \
        >"$stage/tables/Upgrade.idt"
grep -q $'\t513\t\tWIX_UPGRADE_DETECTED\r$' "$stage/tables/Upgrade.idt" ||
    { echo "make_msi.sh: the MSI's Upgrade table is not as expected" >&2; exit 1; }
msibuild "$partial" -i "$stage/tables/Upgrade.idt"
# wixl writes its own run's time and a random package code into the summary.
python3 "$here/msi_summary.py" "$partial" "$SOURCE_DATE_EPOCH" "$package_code"
chmod 0644 "$partial"
mv -f "$partial" "$output"
