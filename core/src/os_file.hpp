#pragma once
// The only place the core talks to the operating system.
#include <cstddef>
#include <string>

#include "orbelin/line_list.hpp"

namespace orbelin::os {

struct FileContents {
    SharedText data;
    std::size_t size = 0;
};

// Reads the whole file. Throws OpenError if it cannot be opened (or is a
// folder), ReadError if reading fails part way.
FileContents readWholeFile(const std::string& path);

// An output file that replaces `path` only on commit(): the bytes go to a
// temporary file beside it, which is flushed to disk and renamed over `path`.
// Until then any earlier file at `path` is untouched, and an uncommitted
// temporary file is removed. Device files and pipes cannot be replaced, so
// they are written directly.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string& path);  // throws CreateError
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void write(const char* data, std::size_t size);  // throws WriteError
    void commit();                                    // throws WriteError or CreateError

private:
    std::string path_;
    std::string tempPath_;  // empty when writing directly
    int fd_ = -1;
};

}  // namespace orbelin::os
