#!/usr/bin/env bash
# windows_winget_test.sh BUILD_DIR VERSION
# The winget manifest that scripts/package_windows.sh writes beside the MSI
# is whole and names that very MSI (check_winget.py), and making it leaves
# the repository's templates as they are. A build folder named relative to
# the current one gets a real MSI too, and an MSI build that fails, even
# where wixl says it succeeded, fails the script and leaves the MSI that was
# there.
set -euo pipefail
build=$1 version=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$here/../..
source "$here/pack_windows.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-winget.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

templates() { (cd "$root/packaging/windows" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum); }
before=$(templates)
msi=$(pack_windows "$build" "$version" "$build/win32/orbelin.exe" "$work/build")
[[ $msi == "$work/build/orbelin-$version-windows-x64.msi" && -s $msi ]] || fail "the script printed '$msi', not the MSI it made"
python3 "$here/check_winget.py" "$work/build/winget" "$msi" "$version" || fail "the winget manifest does not describe the MSI"
[[ $(templates) == "$before" ]] || fail "making the packages changed packaging/windows"
# The templates themselves are not a manifest anyone could publish.
grep -q "InstallerSha256: '@SHA256@'" "$root/packaging/windows/winget/Orbelin.Orbelin.installer.yaml" ||
    fail "the committed installer manifest holds a hash, which every build changes"

# Relative to where the script is called from.
(cd "$work" && pack_windows "$build" "$version" "$build/win32/orbelin.exe" relative >/dev/null) ||
    fail "packing into a relative build folder failed"
grep -q '^ProductCode' <<<"$(msiinfo export "$work/relative/orbelin-$version-windows-x64.msi" Property 2>/dev/null)" ||
    fail "packing into a relative build folder made no readable MSI"

# A wixl that writes nothing and exits 0.
mkdir -p "$work/silent-wixl"
printf '#!/bin/sh\nexit 0\n' >"$work/silent-wixl/wixl"
chmod +x "$work/silent-wixl/wixl"
cp "$msi" "$work/msi-before"
if PATH=$work/silent-wixl:$PATH pack_windows "$build" "$version" "$build/win32/orbelin.exe" "$work/build" >/dev/null 2>&1; then
    fail "the script succeeded although wixl made no MSI"
fi
cmp -s "$work/msi-before" "$msi" || fail "a failed MSI build replaced the MSI that was there"
leftovers=$(find "$work/build" -maxdepth 1 -name '*.msi.*')
[[ -z $leftovers ]] || fail "a failed MSI build left $leftovers"

((failures == 0)) || exit 1
echo "ok: winget manifest for $msi"
