/*
 * Maps a file into data and holes, and copies or clears one part of it. A caller gets the data
 * parts from dataOf, hands them to copy one by one, and derives the gaps with holesBetween for
 * zero to clear. Copying and clearing pass explicit offsets and leave the descriptors' own
 * positions alone, whereas dataOf moves the position of its descriptor.
 */
#include "file_ranges.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

namespace orbelin::ranges {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

// Returns false when the block cannot be allocated or the source ends before `end`; bytes already
// written stay in `to`.
bool copyByReading(int from, int to, off_t at, off_t end) {
    const std::unique_ptr<char[]> block(new (std::nothrow) char[kBlock]);
    if (!block) return false;
    while (at < end) {
        const ssize_t got = ::pread(from, block.get(), static_cast<std::size_t>(std::min<off_t>(kBlock, end - at)), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        for (ssize_t put = 0; put < got;) {
            const ssize_t wrote = ::pwrite(to, block.get() + put, static_cast<std::size_t>(got - put), at + put);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return false;
            put += wrote;
        }
        at += got;
    }
    return true;
}

}  // namespace

bool dataOf(int fd, off_t size, std::vector<Range>& data) {
    data.clear();
    for (off_t at = 0; at < size;) {
        const off_t start = ::lseek(fd, at, SEEK_DATA);
        // ENXIO means no data lies at or after `at`, so the list is complete.
        if (start < 0 && errno == ENXIO) break;  // holes to the end
        if (start < 0) {
            if (errno != EINVAL && errno != EOPNOTSUPP) return false;
            data.assign(1, Range{0, size});  // no holes known here
            return true;
        }
        if (start >= size) break;
        off_t end = ::lseek(fd, start, SEEK_HOLE);
        if (end < 0) return false;
        // Data may run past `size`: with size 10000 and data from 4096 to 12288, the part is
        // {4096, 5904}.
        end = std::min(end, size);
        data.push_back({start, end - start});
        at = end;
    }
    return true;
}

// Needs `data` in ascending order without overlaps. Data {4096, 4096} with size 12288 gives holes
// {0, 4096} and {8192, 4096}.
std::vector<Range> holesBetween(const std::vector<Range>& data, off_t size) {
    std::vector<Range> holes;
    off_t at = 0;
    for (const Range& part : data) {
        if (part.start > at) holes.push_back({at, part.start - at});
        at = part.start + part.length;
    }
    if (at < size) holes.push_back({at, size - at});
    return holes;
}

bool copy(int from, int to, Range range) {
    off_t in = range.start;
    off_t out = range.start;
    const off_t end = range.start + range.length;
    // In the kernel, sharing blocks where it can; byte by byte where it cannot.
    while (in < end) {
        // The call advances `in` and `out` itself, so a short copy simply goes round again.
        const ssize_t copied = ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(end - in), 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied > 0) continue;
        if (copied == 0) return false;  // the source ended early
        if (errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS || errno == EBADF) {
            // Starts at `in`, keeping what the kernel already copied.
            return copyByReading(from, to, in, end);
        }
        return false;
    }
    return true;
}

bool zero(int fd, Range range) {
    if (range.length <= 0) return true;
    // Punching never changes the file's size, but the writes below extend a file that ends before
    // the range does.
    if (::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, range.start, range.length) == 0) return true;
    static const char zeros[4096] = {};
    for (off_t at = range.start, end = range.start + range.length; at < end;) {
        const ssize_t wrote = ::pwrite(fd, zeros, static_cast<std::size_t>(std::min<off_t>(sizeof zeros, end - at)), at);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        at += wrote;
    }
    return true;
}

}  // namespace orbelin::ranges
