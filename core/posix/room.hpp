#pragma once
// Whether a file can be rewritten in place without running out of room half
// way, and out of room again while its old content is put back.
#include <sys/stat.h>
#include <sys/types.h>

#include <vector>

#include "file_ranges.hpp"

namespace orbelin::room {

// Room for writing `newSize` bytes over the start of `file`, whose state
// before is `old`, such that the old content could then still be written
// back. Where the file system can promise that overwriting reserved blocks
// needs no more (ext4, XFS, tmpfs, FAT) the blocks are reserved; elsewhere
// (copy on write, as btrfs, or no reservations, as many FUSE and network
// file systems) nothing is taken and the free space must hold both the new
// and the old bytes. The file's content and size stay as they are.
class Rewrite {
public:
    Rewrite(int file, off_t newSize, const struct stat& old);
    Rewrite(const Rewrite&) = delete;
    Rewrite& operator=(const Rewrite&) = delete;

    // False if that room cannot be made sure; then nothing stays taken.
    [[nodiscard]] bool made() const { return made_; }

    // Gives back what the reservation added, once a rewrite that failed has
    // its old content back: blocks past the old end and in the old
    // content's holes. (A refusal has given them back already.)
    void giveBack();

private:
    bool reserve();

    int file_;
    off_t newSize_;
    off_t oldSize_;
    struct stat old_;
    std::vector<ranges::Range> oldData_;
    bool reserved_ = false;  // blocks may have been added that are not the file's yet
    bool made_ = false;
};

}  // namespace orbelin::room
