#!/usr/bin/env bash
# make_winget.sh VERSION PUBLISHER MSI OUTPUT_DIR
# Fills the winget manifest's templates (winget/) for this MSI: its version,
# its SHA-256 and its product code, which change with its content, and the
# upgrade code, which never changes (orbelin.wxs.in). The filled manifest
# replaces OUTPUT_DIR only once all three files are written.
set -euo pipefail
version=$1 publisher=$2 msi=$3 output=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

sha256=$(sha256sum "$msi" | cut -d' ' -f1 | tr 'a-f' 'A-F')
product_code=$(msiinfo export "$msi" Property | sed -n 's/^ProductCode\t//p' | tr -d '\r')
upgrade_code=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/{\1}/p' "$here/orbelin.wxs.in")
[[ $product_code =~ ^\{[0-9A-F-]{36}\}$ ]] || { echo "make_winget.sh: no product code in $msi" >&2; exit 1; }
[[ $upgrade_code =~ ^\{[0-9A-F-]{36}\}$ ]] || { echo "make_winget.sh: no upgrade code in orbelin.wxs.in" >&2; exit 1; }
# Inside single-quoted YAML a quote is written twice; then escaped for sed.
yaml_quoted() { sed -e "s/'/''/g" -e 's/[\\/&|]/\\&/g' <<<"$1"; }

partial=$(mktemp -d "$output.XXXXXX")
trap 'rm -rf "$partial"' EXIT
# mktemp makes it private; the manifest is for everyone to read.
chmod 0755 "$partial"
for template in "$here"/winget/*.yaml; do
    # The templates' own note about being templates stays behind.
    sed -e '/^# A template:/,/^$/d' \
        -e "s|@VERSION@|$(yaml_quoted "$version")|g" \
        -e "s|@PUBLISHER@|$(yaml_quoted "$publisher")|g" \
        -e "s|@SHA256@|$sha256|g" \
        -e "s|@PRODUCT_CODE@|$product_code|g" \
        -e "s|@UPGRADE_CODE@|$upgrade_code|g" \
        "$template" >"$partial/$(basename "$template")"
    chmod 0644 "$partial/$(basename "$template")"
done
rm -rf "$output"
mv "$partial" "$output"
