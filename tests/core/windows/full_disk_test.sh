#!/usr/bin/env bash
# full_disk_test.sh EXE WINE_DIR: runs the Windows program EXE (the full-disk
# test) under Wine on a nearly full file system of its own: a 1 MiB tmpfs,
# which Wine reaches through its drive Z:. Needs root (we run as root);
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
# All but about 12 KiB, so the save fails part way, not at its first byte.
head -c $((1024 * 1024 - 16 * 1024)) /dev/zero >"$full/filler" || true

ORBELIN_FULL_FOLDER="Z:${full//\//\\}" ORBELIN_WINE_DIR=$wine_dir "$here/../../wine/wine_run.sh" "$exe"
