#pragma once
// Reading a whole file into memory.
#include <cstddef>
#include <string>

#include "orbelin/line_list.hpp"
#include "orbelin/memory.hpp"

namespace orbelin::reading {

struct FileText {
    SharedText data;       // `size` bytes followed by one NUL
    std::size_t size = 0;
    FileIdentity identity;  // known when read through a path
};

// Reads the regular file at `path` whole. Throws OpenError if it cannot be
// opened or is no regular file, ReadError if reading fails part way,
// OutOfMemoryError if its text does not fit in memory.
FileText readWholeFile(const std::string& path);

// Reads the open file `fd` to its end. `sizeAtOpen` is what the file system
// reported and only sizes the first buffer: files that grow, shrink or report
// no size at all (/proc) are still read exactly.
FileText readToEnd(int fd, std::size_t sizeAtOpen);

}  // namespace orbelin::reading
