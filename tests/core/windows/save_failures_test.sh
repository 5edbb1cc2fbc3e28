#!/usr/bin/env bash
# save_failures_test.sh EXE WINE_DIR: runs the Windows program EXE (the
# failure test) under Wine in a folder of its own (ORBELIN_FAILURES_FOLDER,
# through drive Z:) holding what Wine cannot make: symbolic links made on
# the Linux side and files of another user, one for each save that replaces
# one. Afterwards checks from Linux that no link's target changed, that each
# link is still the link or a file of the new bytes, and that no file of
# another user passed its rights on. The folder is a small tmpfs where one
# can be mounted (we run as root): the test flushes files a thousand times.
set -euo pipefail
exe=$1 wine_dir=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

dir=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-failures.XXXXXX")
if mount -t tmpfs -o size=64m,mode=0755 orbelin-failures "$dir" 2>/dev/null; then
    trap 'umount "$dir"; rmdir "$dir"' EXIT
else
    trap 'rm -rf "$dir"' EXIT
fi
mkdir "$dir/keep" "$dir/links" "$dir/others"
printf 'old target\r\n' >"$dir/keep/target.clean"
before=$(stat -c %i "$dir/keep/target.clean")
# Another user's files, writable by all: replaced, never given their rights.
for i in $(seq 1 100); do
    ln -s ../keep/target.clean "$dir/links/out-$i.clean"
    printf "another user's file\r\n" >"$dir/others/out-$i.clean"
done
chown 4242:4242 "$dir"/others/*
chmod 0666 "$dir"/others/*

status=0
umask 022  # a file made by the save is then writable by its owner alone
ORBELIN_FAILURES_FOLDER="Z:${dir//\//\\}" ORBELIN_WINE_DIR=$wine_dir "$here/../../wine/wine_run.sh" "$exe" || status=$?
fail() {
    echo "FAIL: $*"
    status=1
}
[[ $(stat -c %i "$dir/keep/target.clean") == "$before" ]] || fail "the links' target was replaced"
[[ $(cat "$dir/keep/target.clean") == $'old target\r' ]] || fail "the links' target changed"
for link in "$dir"/links/*; do
    if [[ -L $link ]]; then
        [[ $(readlink "$link") == ../keep/target.clean ]] || fail "$link leads elsewhere"
    else
        [[ $(head -c 9 "$link") == "new line " ]] || fail "$link is neither the link nor the new file"
    fi
done
carried=$(find "$dir/others" -type f -user 0 -perm -0002)
[[ -z $carried ]] || fail "another user's rights passed on to: $carried"
exit $status
