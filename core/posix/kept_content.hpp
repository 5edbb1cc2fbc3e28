#pragma once
// The old content of a file about to be rewritten in place, kept aside so it
// can be put back if the rewrite fails.
#include <sys/types.h>

#include "unique_fd.hpp"

namespace orbelin {

class KeptContent {
public:
    // At most this much data is ever kept in memory; more is kept on disk or
    // not at all.
    static constexpr off_t kMostInMemory = off_t{128} << 20;

    // Keeps the first `size` bytes of `file` (open for reading; read through
    // a descriptor of its own where it can): on disk, in
    // an unnamed file in the open folder `folder`, sharing the file's blocks
    // where the file system can and keeping its holes; in memory only where
    // that fails and the data is at most kMostInMemory. valid() is false if it
    // could not be kept.
    KeptContent(int folder, int file, off_t size);

    [[nodiscard]] bool valid() const { return kept_.valid(); }

    // Makes `file`, whose first `written` bytes were overwritten and whose
    // size may have changed, hold the kept content again, holes included.
    bool putBack(int file, off_t written) const;

private:
    bool copyFrom(int file);

    system::UniqueFd kept_;
    off_t size_;
};

}  // namespace orbelin
