#!/usr/bin/env bash
# full_disk_test.sh EXE WINE_DIR: runs the Windows program EXE (the full-disk
# test) under Wine on nearly full file systems of its own: a 1 MiB tmpfs,
# which Wine reaches through its drive Z:, and a folder beside it with a link
# into it; and a btrfs loop volume, which writes every block anew, holding a
# hard-linked output with 35 MB free. Afterwards checks from Linux that
# links, names and bytes are as they were. Needs root (we run as root);
# skips (77) where no file system can be mounted, and the btrfs case alone
# where btrfs cannot be.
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
cow=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-cow.XXXXXX")
cow_store=$(mktemp -d "${TMPDIR:-/tmp}/orbelin-cow-image.XXXXXX")
cleanup() {
    umount "$full"
    rmdir "$full"
    mountpoint -q "$cow" && umount "$cow"
    rm -rf "$cow" "$cow_store" "$outside"
}
trap cleanup EXIT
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

# btrfs: a 16,079,248-byte output with a second name, its bytes kept outside
# to compare, and all but 35 MB of the volume filled.
cow_folder=
if truncate -s 256M "$cow_store/cow.img" && mkfs.btrfs -q -f "$cow_store/cow.img" >/dev/null 2>&1 &&
    mount -o loop "$cow_store/cow.img" "$cow" 2>/dev/null; then
    mkdir "$cow/out"
    head -c 16079248 /dev/urandom >"$cow_store/cow-old.clean"
    cp "$cow_store/cow-old.clean" "$cow/out/linked.clean"
    ln "$cow/out/linked.clean" "$cow/out/second name.clean"
    sync -f "$cow"
    avail=$(df -B1 --output=avail "$cow" | tail -n 1)
    head -c $((avail - 35 * 1000 * 1000)) /dev/zero >"$cow/filler"
    sync -f "$cow"
    echo "btrfs: $(df -B1 --output=avail "$cow" | tail -n 1) bytes free"
    cow_folder="Z:${cow//\//\\}\\out"
else
    echo "btrfs: cannot make a loop volume here; its case skips"
fi
cow_inode() { [[ -z $cow_folder ]] || stat -c '%i %h' "$cow/out/linked.clean" "$cow/out/second name.clean"; }
cow_before=$(cow_inode)

status=0
ORBELIN_FULL_FOLDER="Z:${full//\//\\}" ORBELIN_OUTSIDE_FOLDER="Z:${outside//\//\\}" ORBELIN_COW_FOLDER=$cow_folder \
    ORBELIN_COW_OLD="Z:${cow_store//\//\\}\\cow-old.clean" \
    ORBELIN_WINE_DIR=$wine_dir "$here/../../wine/wine_run.sh" "$exe" || status=$?
# Seen from Linux: the link and both names are what they were.
[[ $(readlink "$outside/to sparse.clean") == "$full/sparse.clean" ]] || { echo "FAIL: the link is gone"; status=1; }
[[ $(inodes) == "$before" ]] || { echo "FAIL: files replaced or split: $before, now $(inodes)"; status=1; }
if [[ -n $cow_folder ]]; then
    [[ $(cow_inode) == "$cow_before" ]] || { echo "FAIL: btrfs: files replaced or split"; status=1; }
    for name in linked.clean "second name.clean"; do
        cmp -s "$cow_store/cow-old.clean" "$cow/out/$name" || { echo "FAIL: btrfs: $name changed"; status=1; }
    done
fi
exit $status
