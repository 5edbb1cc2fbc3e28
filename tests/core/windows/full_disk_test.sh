#!/usr/bin/env bash
# full_disk_test.sh EXE WINE_DIR: runs the Windows program EXE (the full-disk
# test) under Wine on a nearly full file system of its own, a 1 MiB tmpfs,
# which Wine reaches through its drive Z:. Afterwards checks from Linux that
# the file with two names is still one file. Needs root (we run as root);
# skips (77) where no file system can be mounted.
set -euo pipefail
exe=$1 wine_dir=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

full=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-full.XXXXXX")
if ! mount -t tmpfs -o size=1m,mode=0755 orbelin-full "$full" 2>/dev/null; then
    rmdir "$full"
    echo "SKIP: cannot mount a small tmpfs here (needs root with CAP_SYS_ADMIN)"
    exit 77
fi
trap 'umount "$full"; rmdir "$full"' EXIT
printf 'the previous output\r\n' >"$full/film.sub.clean"
printf 'the previous output\r\n' >"$full/linked.clean"
ln "$full/linked.clean" "$full/second name.clean"
# All but about 16 KiB, so a save fails part way, not at its first byte.
head -c $((1024 * 1024 - 28 * 1024)) /dev/zero >"$full/filler" || true
other_name=$(stat -c %i "$full/second name.clean")

status=0
ORBELIN_FULL_FOLDER="Z:${full//\//\\}" ORBELIN_WINE_DIR=$wine_dir "$here/../../wine/wine_run.sh" "$exe" || status=$?
# The last, small save replaced linked.clean alone.
[[ $(stat -c '%i %h' "$full/second name.clean") == "$other_name 1" ]] || { echo "FAIL: the other name lost its file"; status=1; }
[[ $(stat -c %i "$full/linked.clean") != "$other_name" ]] || { echo "FAIL: linked.clean was written in place"; status=1; }
exit $status
