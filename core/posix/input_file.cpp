#include "input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "orbelin/errors.hpp"

namespace orbelin::system {

InputFile::InputFile(const std::string& path) {
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer; it
    // changes nothing for regular files.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd_ >= 0) ::close(fd_);
        throw OpenError(path);
    }
    sizeAtOpen_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    identity_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
}

InputFile::~InputFile() { ::close(fd_); }

std::size_t InputFile::read(char* into, std::size_t most) {
    for (;;) {
        const ssize_t got = ::read(fd_, into, most);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw ReadError();
    }
}

}  // namespace orbelin::system
