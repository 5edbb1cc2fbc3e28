#pragma once
// Reading a whole file into memory, on top of the platform's InputFile.
#include <cstddef>
#include <cstdint>
#include <string>

#include "input_file.hpp"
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

// Reads `file` to its end as if the file system had reported `sizeAtOpen`,
// which only sizes the first buffer: files that grow, shrink or report no
// size at all are still read exactly.
FileText readText(system::InputFile& file, std::uint64_t sizeAtOpen);

}  // namespace orbelin::reading
