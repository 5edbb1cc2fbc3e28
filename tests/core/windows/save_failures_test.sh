#!/usr/bin/env bash
# save_failures_test.sh EXE WINE_DIR: runs the Windows program EXE (the
# failure test) under Wine in a folder of its own (ORBELIN_FAILURES_FOLDER,
# through drive Z:) holding a symbolic link made on the Linux side, which
# Wine cannot make; afterwards checks from Linux that the link is still the
# same link to the same file. The folder is a small tmpfs where one can be
# mounted (we run as root): the test flushes files a thousand times.
set -euo pipefail
exe=$1 wine_dir=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

dir=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-failures.XXXXXX")
if mount -t tmpfs -o size=64m,mode=0755 orbelin-failures "$dir" 2>/dev/null; then
    trap 'umount "$dir"; rmdir "$dir"' EXIT
else
    trap 'rm -rf "$dir"' EXIT
fi
mkdir "$dir/keep" "$dir/out"
printf 'old target\r\n' >"$dir/keep/target.clean"
ln -s ../keep/target.clean "$dir/out/sl.clean"
before=$(stat -c %i "$dir/keep/target.clean")

status=0
ORBELIN_FAILURES_FOLDER="Z:${dir//\//\\}" ORBELIN_WINE_DIR=$wine_dir "$here/../../wine/wine_run.sh" "$exe" || status=$?
[[ $(readlink "$dir/out/sl.clean") == ../keep/target.clean ]] || { echo "FAIL: out/sl.clean is no longer the link"; status=1; }
[[ $(stat -c %i "$dir/keep/target.clean") == "$before" ]] || { echo "FAIL: the link's target was replaced"; status=1; }
exit $status
