#pragma once
// Subtitle line files: reading a file into a line list and writing a line
// list back, each line followed by CR LF.
#include <string>

#include "orbelin/line_list.hpp"

namespace orbelin {

// Reads the file at `path` whole and splits it into lines. A file that starts
// with a UTF-16 byte-order mark is read as UTF-16 of that order; any other
// file as 8-bit bytes, unchanged. Throws OpenError, ReadError, DecodeError or
// InsertError.
LineList loadLineFile(const std::string& path);

// Replaces `list` with the lines of the file at `path`; on failure `list` is
// left as it was.
void loadLineFile(const std::string& path, LineList& list);

// Writes every line of `list` followed by CR LF to `path`, in the list's
// encoding (UTF-16 with its byte-order mark first). The file at `path` is
// replaced only once everything is written; on failure it is untouched.
// Throws CreateError (with `path`) or WriteError.
void saveLineFile(const LineList& list, const std::string& path);

// The name the cleaned file is saved under, next to its input.
std::string cleanedFileName(const std::string& inputPath);

}  // namespace orbelin
