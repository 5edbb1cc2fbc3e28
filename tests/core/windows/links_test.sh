#!/usr/bin/env bash
# links_test.sh EXE WINE_DIR: makes symbolic links on the Linux side, runs
# the Windows program EXE (the links test) on them under Wine through its
# drive Z:, then checks from Linux that every link is still the same link
# and each target the same file, now holding the new lines.
set -euo pipefail
exe=$1 wine_dir=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

dir=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-links.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/keep" "$dir/out"
for name in target.clean same.clean plain.clean; do printf 'old target\r\n' >"$dir/keep/$name"; done
ln -s ../keep/target.clean "$dir/out/sl.clean"
ln -s "$dir/keep/same.clean" "$dir/out/same.clean"
ln -s keep "$dir/linked folder"
inode() { stat -c %i "$1"; }
before="$(inode "$dir/keep/target.clean") $(inode "$dir/keep/same.clean")"

ORBELIN_LINKS_FOLDER="Z:${dir//\//\\}" ORBELIN_WINE_DIR=$wine_dir "$here/../../wine/wine_run.sh" "$exe"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
[[ $(readlink "$dir/out/sl.clean") == ../keep/target.clean ]] || fail "out/sl.clean is no longer the link to ../keep/target.clean"
[[ $(readlink "$dir/out/same.clean") == "$dir/keep/same.clean" ]] || fail "out/same.clean is no longer the link to keep/same.clean"
[[ -L "$dir/linked folder" ]] || fail "the linked folder is no longer a link"
after="$(inode "$dir/keep/target.clean") $(inode "$dir/keep/same.clean")"
[[ $after == "$before" ]] || fail "a link's target was replaced by another file (inodes $before, now $after)"
[[ $(head -n 1 "$dir/keep/target.clean") == $'new through sl.clean\r' ]] || fail "keep/target.clean does not hold the new lines"
((failures == 0))
