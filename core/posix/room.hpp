#pragma once
// Whether a file can be rewritten in place without running out of room half
// way, and out of room again while its old content is put back.
#include <sys/stat.h>
#include <sys/types.h>

namespace orbelin::room {

// Makes sure `newSize` bytes can be written over the start of `file`, whose
// state before is `old`, and that the old content could then still be
// written back. Reserves the blocks where the file system can promise that
// overwriting them needs no more (ext4, XFS, tmpfs, FAT); elsewhere (copy on
// write, as btrfs, or no reservations, as many FUSE and network file systems)
// asks for free space for both the new and the old bytes. The file's content
// and size stay as they are. False if that room cannot be made sure.
bool forRewrite(int file, off_t newSize, const struct stat& old);

}  // namespace orbelin::room
