#pragma once
// Reading a file's text into memory.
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

// What arrives beyond the size reported at open is taken up to this much:
// a file still being written is read as it stood, plus what was appended
// during the read, and a file that reports no size (/proc) is read whole up
// to this size.
inline constexpr std::uint64_t kGrowthAllowance = std::uint64_t{64} << 20;

// Reads the text of the regular file at `path`. Throws OpenError if it cannot
// be opened or is no regular file, ReadError if reading fails part way,
// OutOfMemoryError if its text does not fit in memory.
FileText readWholeFile(const std::string& path);

// Reads `file`'s text as if `sizeAtOpen` had been reported at open. The text
// ends at the first of:
// - its first NUL (in a file that starts with a UTF-16 byte-order mark, its
//   first zero 16-bit unit); nothing after it is kept, and reading stops at
//   the read that found it;
// - the end of the file;
// - `sizeAtOpen` + kGrowthAllowance bytes, so a file that another program
//   keeps appending to still ends.
// Memory grows with the text read, never with the size reported alone: a
// step reserves at most twice what was read, or, for a file that says it is
// larger, at most 1024 times that and 256 MiB; so a file that says it is huge
// but holds little text (a NUL early, a sparse file) costs little.
FileText readText(system::InputFile& file, std::uint64_t sizeAtOpen);

}  // namespace orbelin::reading
