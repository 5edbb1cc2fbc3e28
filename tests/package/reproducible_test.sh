#!/usr/bin/env bash
# reproducible_test.sh REPOSITORY
# Anyone can rebuild a release and check it: the repository's commit (HEAD)
# is cloned into two folders, the second under a long path and with another
# umask, and `scripts/release.sh` is run in each, one after the other, with
# no SOURCE_DATE_EPOCH given. Both must print their release folder, both
# folders must hold the four packages and a SHA256SUMS that `sha256sum -c`
# accepts, and every file must be the same bytes in both. When one is not,
# what differs is listed (by diffoscope where it is installed).
set -euo pipefail
repo=$(cd "$1" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
unset SOURCE_DATE_EPOCH
commit=$(git -C "$repo" rev-parse HEAD)

# clone_and_release FOLDER UMASK: the commit checked out into FOLDER and
# released there under UMASK; prints the release folder.
clone_and_release() {
    local folder=$1 mask=$2
    (
        umask "$mask"
        git clone -q --no-checkout "$repo" "$folder"
        git -C "$folder" checkout -q --detach "$commit"
        bash "$folder/scripts/release.sh" >"$folder.log" 2>&1 || { echo "release.sh failed in $folder: $(tail -n 20 "$folder.log")" >&2; exit 1; }
        tail -n 1 "$folder.log"
    )
}
first=$work/a/orbelin
# A path of about 200 characters, for anything that records where it was built.
long=$work/b/$(printf 'a-much-longer-folder-name-%02d/' 1 2 3 4 5 6)orbelin
mkdir -p "$(dirname "$first")" "$(dirname "$long")"
one=$(clone_and_release "$first" 022) || { fail "the first release failed"; exit 1; }
two=$(clone_and_release "$long" 027) || { fail "the second release failed (long path, umask 027)"; exit 1; }
[[ $one == "$first/build/release/orbelin-"* && -d $one ]] || fail "release.sh printed '$one', not its release folder"
[[ $two == "$long/build/release/orbelin-"* && -d $two ]] || fail "release.sh printed '$two', not its release folder"
((failures == 0)) || exit 1

version=${one##*/orbelin-}
expected="SHA256SUMS orbelin-$version-windows-x64.exe orbelin-$version-windows-x64.msi orbelin-$version-windows-x64.zip orbelin_${version}_amd64.deb"
listing=$(cd "$one" && LC_ALL=C ls | tr '\n' ' ')
[[ $listing == "$expected " ]] || fail "the release folder holds '$listing', not '$expected'"
modes=$(cd "$two" && stat -c '%a %n' -- * | grep -v '^644 ' || true)
[[ -z $modes ]] || fail "files not 0644 in the release made under umask 027: $modes"
(cd "$one" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails in $one"
listed=$(cd "$one" && cut -d' ' -f3- SHA256SUMS | LC_ALL=C sort | tr '\n' ' ')
[[ "SHA256SUMS $listed" == "$expected " ]] || fail "SHA256SUMS names '$listed', not every package"

# what_differs A B: what an unequal pair holds differently.
what_differs() {
    local a=$1 b=$2
    if command -v diffoscope >/dev/null 2>&1; then
        diffoscope --no-progress --text - "$a" "$b" 2>&1 | head -n 60 || true
        return
    fi
    echo "  $(cmp -l "$a" "$b" 2>/dev/null | wc -l) bytes differ, the first at $(cmp "$a" "$b" 2>&1 | sed -n 's/.*byte \([0-9]*\).*/\1/p')"
    case $a in
        *.deb)
            for part in control contents; do
                diff <(dpkg-deb --"$part" "$a" 2>&1 | sed 's/^/  /') <(dpkg-deb --"$part" "$b" 2>&1 | sed 's/^/  /') | head -n 20 || true
            done
            mkdir -p "$work/x/a" "$work/x/b"
            dpkg-deb -x "$a" "$work/x/a" && dpkg-deb -x "$b" "$work/x/b"
            diff -rq "$work/x/a" "$work/x/b" | sed 's/^/  /' || true
            ;;
        *.msi)
            diff <(msiinfo suminfo "$a") <(msiinfo suminfo "$b") | sed 's/^/  /' || true
            mkdir -p "$work/m/a" "$work/m/b"
            (cd "$work/m/a" && msidump -t -s "$a" >/dev/null 2>&1 || true)
            (cd "$work/m/b" && msidump -t -s "$b" >/dev/null 2>&1 || true)
            diff -rq "$work/m/a" "$work/m/b" | sed 's/^/  /' || true
            ;;
        *.zip)
            zip_listing() { python3 -c 'import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist(): print(i.filename, i.date_time, oct(i.external_attr >> 16), i.CRC, i.extra.hex())' "$1"; }
            diff <(zip_listing "$a") <(zip_listing "$b") | sed 's/^/  /' || true
            ;;
        *.exe)
            diff <(python3 "$here/pe_loading.py" "$a"; objdump -p "$a" 2>/dev/null | grep -i 'time/date') \
                <(python3 "$here/pe_loading.py" "$b"; objdump -p "$b" 2>/dev/null | grep -i 'time/date') | sed 's/^/  /' || true
            ;;
    esac
}

for name in $expected; do
    [[ -f $one/$name && -f $two/$name ]] || { fail "$name is missing from a release"; continue; }
    if ! cmp -s "$one/$name" "$two/$name"; then
        fail "$name differs between the two builds of $commit:"
        what_differs "$one/$name" "$two/$name"
    fi
done

((failures == 0)) || exit 1
echo "ok: two builds of $commit in two folders give the same bytes:"
cat "$one/SHA256SUMS"
