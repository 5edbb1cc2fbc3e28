#!/usr/bin/env bash
# full_disk_test.sh EXE WINE_DIR: runs the Windows program EXE (the full-disk
# test) under Wine on a nearly full file system of its own: a 1 MiB tmpfs,
# which Wine reaches through its drive Z:, and a folder beside it with a link
# into it; afterwards checks from Linux that links and names are as they
# were. Needs root (we run as root); skips (77) where no file system can be
# mounted.
set -euo pipefail
exe=$1 wine_dir=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

full=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-full.XXXXXX")
if ! mount -t tmpfs -o size=1m,mode=0755 orbelin-full "$full" 2>/dev/null; then
    rmdir "$full"
    echo "SKIP: cannot mount a small tmpfs here (needs root with CAP_SYS_ADMIN)"
    exit 77
fi
outside=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-outside.XXXXXX")
trap 'umount "$full"; rmdir "$full"; rm -rf "$outside"' EXIT
printf 'the previous output\r\n' >"$full/film.sub.clean"
# Rewritten in place: a file with two names, and one reached through a link
# from a folder with room whose old content is mostly a hole, so the disk
# fills while the new lines go over it rather than before.
printf 'the previous output\r\n' >"$full/linked.clean"
ln "$full/linked.clean" "$full/second name.clean"
printf 'the previous start\r\n' >"$full/sparse.clean"
truncate -s 1M "$full/sparse.clean"
ln -s "$full/sparse.clean" "$outside/to sparse.clean"
# All but about 16 KiB, so a save fails part way, not at its first byte.
head -c $((1024 * 1024 - 28 * 1024)) /dev/zero >"$full/filler" || true
inodes() { stat -c '%i %h' "$full/linked.clean" "$full/second name.clean" "$full/sparse.clean"; }
before=$(inodes)

status=0
ORBELIN_FULL_FOLDER="Z:${full//\//\\}" ORBELIN_OUTSIDE_FOLDER="Z:${outside//\//\\}" ORBELIN_WINE_DIR=$wine_dir \
    "$here/../../wine/wine_run.sh" "$exe" || status=$?
# Seen from Linux: the link and both names are what they were.
[[ $(readlink "$outside/to sparse.clean") == "$full/sparse.clean" ]] || { echo "FAIL: the link is gone"; status=1; }
[[ $(inodes) == "$before" ]] || { echo "FAIL: files replaced or split: $before, now $(inodes)"; status=1; }
exit $status
