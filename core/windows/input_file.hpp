#pragma once
// Opening and reading the input file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "orbelin/line_list.hpp"

namespace orbelin::system {

// An input file open for reading. Only regular files open; where the system
// can refuse to share the file with a writer, it does.
//
// Here it is opened sharing reading only: while another program has it open
// for writing it cannot be opened, and while it is open nobody can write,
// rename or delete it, so the text read is the file's whole text at one
// moment. Other readers (viewers, scanners, indexers) are let be.
class InputFile {
public:
    explicit InputFile(const std::string& path);  // throws OpenError(path)
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The size the file system reported at open.
    [[nodiscard]] std::uint64_t sizeAtOpen() const noexcept { return sizeAtOpen_; }
    // Which file this is, so a save can refuse to replace it.
    [[nodiscard]] FileIdentity identity() const noexcept { return identity_; }
    // Reads at most `most` bytes into `into`; returns 0 only at the end. Throws ReadError.
    std::size_t read(char* into, std::size_t most);

private:
    void* handle_;
    std::uint64_t sizeAtOpen_ = 0;
    FileIdentity identity_;
};

// The identity of an open file: its volume's serial number and its index
// on that volume, the same for every name (hard link) of the file.
FileIdentity identityOf(void* handle);

}  // namespace orbelin::system
