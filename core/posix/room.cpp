#include "room.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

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

bool outOfRoom(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

void release(int file, ranges::Range range) {
    if (range.length > 0) ::fallocate(file, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, range.start, range.length);
}

}  // namespace

Rewrite::Rewrite(int file, off_t newSize, const struct stat& old)
    : file_(file), newSize_(newSize), oldSize_(old.st_size), old_(old) {
    if (newSize == 0) {  // nothing is written, the file is only cut
        made_ = true;
        return;
    }
    struct statfs system {};
    if (::fstatfs(file, &system) != 0) return;
    if (overwritesInPlace(static_cast<long>(system.f_type))) {
        if (reserve()) {
            made_ = true;
            return;
        }
        giveBack();  // a reservation that failed part way keeps what it got
        if (outOfRoom(errno)) return;
    }
    // A reservation here would promise nothing, and would count twice below.
    struct statvfs space {};
    if (::fstatvfs(file, &space) != 0 || space.f_blocks == 0) return;
    // Blocks the old content occupies (a sparse file's holes take none).
    const off_t oldData = old.st_blocks > 0 ? std::min<off_t>(old.st_size, old.st_blocks * off_t{512}) : old.st_size;
    const auto free = static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
    made_ = free >= static_cast<unsigned long long>(newSize) + static_cast<unsigned long long>(oldData) + kMargin;
}

// Reserves [0, newSize) without changing the size; blocks shared with
// another file (a clone) become the file's own first, where the file system
// can do that. False, errno set, where it cannot all be had.
bool Rewrite::reserve() {
    // What to give back later: the holes reserved into.
    if (!ranges::dataOf(file_, oldSize_, oldData_)) return false;
    reserved_ = true;
    if (::fallocate(file_, FALLOC_FL_KEEP_SIZE | FALLOC_FL_UNSHARE_RANGE, 0, newSize_) == 0) return true;
    if (errno != EOPNOTSUPP && errno != EINVAL) return false;
    return ::fallocate(file_, FALLOC_FL_KEEP_SIZE, 0, newSize_) == 0;
}

void Rewrite::giveBack() {
    if (!reserved_) return;
    reserved_ = false;
    const int error = errno;
    for (const ranges::Range hole : ranges::holesBetween(oldData_, std::min(oldSize_, newSize_))) release(file_, hole);
    if (newSize_ > oldSize_) release(file_, {oldSize_, newSize_ - oldSize_});
    // ext4 punches no hole past a file's end; it frees those blocks only when
    // the size is set, which also sets the times: the old ones go back.
    struct stat now {};
    if (::fstat(file_, &now) == 0 && now.st_blocks > old_.st_blocks && now.st_size == oldSize_ &&
        ::ftruncate(file_, oldSize_) == 0) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, old_.st_mtim};
        ::futimens(file_, times);
    }
    errno = error;
}

}  // namespace orbelin::room
