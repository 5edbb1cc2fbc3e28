#include "kept_content.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_ranges.hpp"
#include "file_system.hpp"

namespace orbelin {

namespace {

off_t dataBytes(const std::vector<ranges::Range>& data) {
    off_t bytes = 0;
    for (const ranges::Range& part : data) bytes += part.length;
    return bytes;
}

// A descriptor of its own for reading `file`, where /proc gives one without
// waiting: FUSE FAT loses the next write on a descriptor that has been read
// from. Invalid where there is none; then `file` itself is read.
system::UniqueFd readerOf(int file) {
    const std::string self = "/proc/self/fd/" + std::to_string(file);
    return system::UniqueFd(::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
}

}  // namespace

KeptContent::KeptContent(int folder, int output, off_t size) : size_(size) {
    const system::UniqueFd reader = readerOf(output);
    const int file = reader.valid() ? reader.get() : output;
    // Beside the file, on its own file system: a clone costs no room at all.
    kept_ = system::UniqueFd(system::openAnonymousFile(folder, O_RDWR | O_CLOEXEC, 0600));
    if (kept_.valid() && (::ioctl(kept_.get(), FICLONE, file) == 0 || copyFrom(file))) return;
    std::vector<ranges::Range> data;
    if (!ranges::dataOf(file, size_, data) || dataBytes(data) > kMostInMemory) {
        kept_.reset();
        return;
    }
    kept_ = system::UniqueFd(::memfd_create("orbelin-kept", MFD_CLOEXEC));
    if (kept_.valid() && !copyFrom(file)) kept_.reset();
}

bool KeptContent::copyFrom(int file) {
    std::vector<ranges::Range> data;
    if (::ftruncate(kept_.get(), size_) != 0 || !ranges::dataOf(file, size_, data)) return false;
    return std::all_of(data.begin(), data.end(),
                       [&](const ranges::Range& part) { return ranges::copy(file, kept_.get(), part); });
}

bool KeptContent::putBack(int file, off_t written) const {
    std::vector<ranges::Range> data;
    if (!ranges::dataOf(kept_.get(), size_, data)) return false;
    bool whole = true;
    for (const ranges::Range& part : data) whole = ranges::copy(kept_.get(), file, part) && whole;
    // Where the old content had holes, only what the new bytes covered.
    for (ranges::Range hole : ranges::holesBetween(data, std::min(size_, written))) {
        whole = ranges::zero(file, hole) && whole;
    }
    struct stat now {};
    if (::fstat(file, &now) != 0) return false;
    if (now.st_size != size_) whole = ::ftruncate(file, size_) == 0 && whole;
    return whole;
}

}  // namespace orbelin
