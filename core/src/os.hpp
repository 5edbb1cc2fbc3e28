#pragma once
// The only place the core talks to the operating system (with the large
// block allocation in os.cpp).
#include <cstddef>
#include <functional>
#include <string>

#include "orbelin/line_list.hpp"

namespace orbelin::os {

struct FileContents {
    SharedText data;
    std::size_t size = 0;
    std::size_t expectedSize = 0;  // what the file system said before reading
};

// Called after each read with everything read so far, so the bytes can be
// used while they are still in the cache. `moved` says the buffer was
// replaced by a larger one: views into the earlier one are no longer valid.
using ReadProgress = std::function<void(const FileContents& soFar, bool moved)>;

// Reads the whole file. Throws OpenError if it cannot be opened (or is a
// folder), ReadError if reading fails part way.
FileContents readWholeFile(const std::string& path, const ReadProgress& progress = {});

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
    std::string path_;      // the file replaced (a link's target)
    std::string name_;      // the output's name, as errors report it
    std::string tempPath_;  // empty when writing directly
    int fd_ = -1;
};

}  // namespace orbelin::os
