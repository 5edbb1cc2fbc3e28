#include "reading.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "orbelin/errors.hpp"

namespace orbelin::reading {

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

SharedText allocateText(std::size_t bytes) {
    try {
        return makeSharedText(bytes);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError();
    }
}

}  // namespace

FileText readToEnd(int fd, std::size_t sizeAtOpen) {
    // One byte more than reported, so a file of the reported size is read in
    // one call and the next one finds its end; one more for the closing NUL.
    constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max() / 2;
    std::size_t capacity = (sizeAtOpen < kMost ? sizeAtOpen : kMost) + 1;
    FileText file;
    file.data = allocateText(capacity + 1);
    for (;;) {
        if (file.size == capacity) {  // the file grew, or said nothing of its size
            if (capacity >= kMost) throw OutOfMemoryError();
            SharedText bigger = allocateText(capacity * 2 + 1);
            std::memcpy(const_cast<char*>(bigger.get()), file.data.get(), file.size);
            file.data = std::move(bigger);
            capacity *= 2;
        }
        char* free = const_cast<char*>(file.data.get()) + file.size;
        const ssize_t got = ::read(fd, free, capacity - file.size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw ReadError();
        if (got == 0) break;
        file.size += static_cast<std::size_t>(got);
    }
    const_cast<char*>(file.data.get())[file.size] = '\0';
    return file;
}

FileText readWholeFile(const std::string& path) {
    // Only regular files: a pipe would hang the open or the read, and a
    // device such as /dev/zero never ends. O_NONBLOCK keeps the open of a
    // pipe from waiting for a writer; it changes nothing for regular files.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) throw OpenError(path);
    FileText file = readToEnd(fd.get(), static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0));
    file.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
    return file;
}

}  // namespace orbelin::reading
