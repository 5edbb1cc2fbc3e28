#!/usr/bin/env bash
# links_test.sh EXE WINE_DIR: makes on the Linux side what Wine cannot make,
# symbolic links and files of another user, runs the Windows program EXE
# (the links and other users' files tests) on them under Wine through its
# drive Z:, then checks from Linux that each link saved over is now a plain
# file of the new lines, that every link target is the same file with the
# same bytes, and that a replaced file of another user kept none of its
# rights.
set -euo pipefail
exe=$1 wine_dir=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

dir=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-links.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/keep" "$dir/out" "$dir/rights"
targets="target.clean same.clean chained.clean plain.clean"
for name in $targets; do printf 'old target\r\n' >"$dir/keep/$name"; done
ln -s ../keep/target.clean "$dir/out/sl.clean"
ln -s "$dir/keep/same.clean" "$dir/out/abs.clean"
ln -s ../keep/nothing.clean "$dir/out/dangling.clean"
ln -s chain2.clean "$dir/out/chain.clean"
ln -s ../keep/chained.clean "$dir/out/chain2.clean"
ln -s ../keep "$dir/out/folder.clean"
ln -s keep "$dir/linked folder"
for name in own.clean writable.clean "not ours.clean"; do printf 'old\r\n' >"$dir/rights/$name"; done
chown 4242:4242 "$dir/rights/writable.clean" "$dir/rights/not ours.clean"
chmod 0600 "$dir/rights/own.clean"
chmod 0666 "$dir/rights/writable.clean"
chmod 0644 "$dir/rights/not ours.clean"
# keep/plain.clean is saved over through the linked folder: replaced, as any file.
inodes() { for name in target.clean same.clean chained.clean; do stat -c %i "$dir/keep/$name"; done | tr '\n' ' '; }
before=$(inodes)

umask 022  # a file made by the save is then writable by its owner alone
ORBELIN_LINKS_FOLDER="Z:${dir//\//\\}" ORBELIN_WINE_DIR=$wine_dir "$here/../../wine/wine_run.sh" "$exe"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
for name in sl.clean abs.clean dangling.clean chain.clean; do
    [[ ! -L $dir/out/$name && -f $dir/out/$name ]] || fail "out/$name is not a plain file now"
    [[ $(head -n 1 "$dir/out/$name") == $'new through a link\r' ]] || fail "out/$name does not hold the new lines"
done
[[ $(readlink "$dir/out/chain2.clean") == ../keep/chained.clean ]] || fail "out/chain2.clean is no longer the link"
[[ $(readlink "$dir/out/folder.clean") == ../keep ]] || fail "out/folder.clean is no longer the link"
[[ -L "$dir/linked folder" ]] || fail "the linked folder is no longer a link"
[[ $(inodes) == "$before" ]] || fail "a link's target was replaced by another file (inodes $before, now $(inodes))"
for name in target.clean same.clean chained.clean; do
    [[ $(cat "$dir/keep/$name") == $'old target\r' ]] || fail "keep/$name changed"
done
[[ ! -e $dir/keep/nothing.clean ]] || fail "the dangling link's target was made"
owner_mode() { stat -c '%u %a' "$dir/rights/$1"; }
[[ $(owner_mode writable.clean) == "0 644" ]] ||
    fail "the replaced file of another user is $(owner_mode writable.clean), not a new file (0 644)"
[[ $(owner_mode "not ours.clean") == "4242 644" ]] || fail "the refused file changed hands"
((failures == 0))
