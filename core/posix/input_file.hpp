#pragma once
// An input file open for reading.
#include <cstddef>
#include <cstdint>
#include <string>

#include "orbelin/line_list.hpp"

namespace orbelin::system {

// Only regular files open: a pipe would hang the open or the read, and a
// device such as /dev/zero never ends.
class InputFile {
public:
    explicit InputFile(const std::string& path);  // throws OpenError(path)
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The size the file system reported at open; 0 also for files that report none (/proc).
    [[nodiscard]] std::uint64_t sizeAtOpen() const noexcept { return sizeAtOpen_; }
    // Which file this is, so a save can refuse to replace it.
    [[nodiscard]] FileIdentity identity() const noexcept { return identity_; }
    // Reads at most `most` bytes into `into`; returns 0 only at the end. Throws ReadError.
    std::size_t read(char* into, std::size_t most);

private:
    int fd_ = -1;
    std::uint64_t sizeAtOpen_ = 0;
    FileIdentity identity_;
};

}  // namespace orbelin::system
