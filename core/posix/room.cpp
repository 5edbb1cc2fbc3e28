#include "room.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>

namespace orbelin::room {

namespace {

// What a rewrite needs besides its data (the file system's own records).
constexpr off_t kMargin = off_t{1} << 20;

// File systems that write over a file's reserved blocks where they are, so a
// reservation is a promise for every byte written into it.
bool overwritesInPlace(long type) {
    switch (type) {
        case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
        case XFS_SUPER_MAGIC:   // blocks shared with a clone are unshared first, below
        case TMPFS_MAGIC:
        case MSDOS_SUPER_MAGIC:
        case 0x2011BAB0:  // exFAT
            return true;
        default:
            return false;
    }
}

// Reserves [0, size) of `file` without changing its size; blocks it shares
// with another file (a clone) become its own first, where the file system
// can do that.
bool reserve(int file, off_t size) {
    if (::fallocate(file, FALLOC_FL_KEEP_SIZE | FALLOC_FL_UNSHARE_RANGE, 0, size) == 0) return true;
    if (errno != EOPNOTSUPP && errno != EINVAL) return false;
    return ::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, size) == 0;
}

bool outOfRoom(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace

bool forRewrite(int file, off_t newSize, const struct stat& old) {
    if (newSize == 0) return true;  // nothing is written, the file is only cut
    const bool reserved = reserve(file, newSize);
    if (!reserved && outOfRoom(errno)) return false;
    struct statfs system {};
    if (::fstatfs(file, &system) != 0) return false;
    if (reserved && overwritesInPlace(static_cast<long>(system.f_type))) return true;
    struct statvfs space {};
    if (::fstatvfs(file, &space) != 0 || space.f_blocks == 0) return false;
    // Blocks the old content occupies (a sparse file's holes take none).
    const off_t oldData = old.st_blocks > 0 ? std::min<off_t>(old.st_size, old.st_blocks * off_t{512}) : old.st_size;
    const auto free = static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
    return free >= static_cast<unsigned long long>(newSize) + static_cast<unsigned long long>(oldData) + kMargin;
}

}  // namespace orbelin::room
