#include "os.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <cstdlib>
#include <cerrno>
#include <new>
#include <utility>

#include "orbelin/errors.hpp"
#include "orbelin/large_allocator.hpp"

namespace orbelin {

namespace memory {

namespace {
// Below this, the ordinary heap is faster and wastes nothing.
constexpr std::size_t kLargeBlock = std::size_t{1} << 20;
}  // namespace

void* allocate(std::size_t bytes) {
    if (bytes < kLargeBlock) return ::operator new(bytes);
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    ::madvise(block, bytes, MADV_HUGEPAGE);  // a hint; fine where unsupported
    return block;
}

void release(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes < kLargeBlock) {
        ::operator delete(block);
    } else {
        ::munmap(block, bytes);
    }
}

}  // namespace memory

SharedText makeSharedText(std::size_t bytes) {
    bytes = std::max<std::size_t>(bytes, 1);
    char* block = static_cast<char*>(memory::allocate(bytes));
    try {
        return SharedText(block, [bytes](const char* p) { memory::release(const_cast<char*>(p), bytes); });
    } catch (...) {
        memory::release(block, bytes);
        throw;
    }
}

}  // namespace orbelin

namespace orbelin::os {

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name beside `path` that no other save, in this process or another, uses.
int createTemporaryBeside(const std::string& path, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    const std::string stem = folderOf(path) + "/." + nameOf(path) + "." + std::to_string(::getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = stem + std::to_string(counter++) + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

namespace {

// Small enough that what was just read is still in the cache when the
// caller looks at it.
constexpr std::size_t kReadChunk = std::size_t{256} << 10;

// Reads a file into a buffer on a second thread, chunk by chunk, while the
// caller works on what has arrived: the kernel's copying and the caller's
// scanning then overlap instead of taking turns.
class BackgroundReader {
public:
    BackgroundReader(int fd, char* dest, std::size_t limit)
        : fd_(fd), dest_(dest), limit_(limit), thread_([this] { run(); }) {}

    ~BackgroundReader() {
        stop_.store(true, std::memory_order_relaxed);
        thread_.join();
    }

    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    // Calls `onBytes(total)` as bytes arrive, until the reader has read all
    // it will. Returns the total; throws ReadError if reading failed.
    template <class OnBytes>
    std::size_t follow(OnBytes onBytes) {
        std::uint64_t seen = 0;
        std::size_t reported = 0;
        for (;;) {
            events_.wait(seen, std::memory_order_acquire);
            seen = events_.load(std::memory_order_acquire);
            const bool finished = finished_.load(std::memory_order_acquire);
            const std::size_t total = read_.load(std::memory_order_acquire);
            if (total > reported) onBytes(reported = total);
            if (finished) break;
        }
        if (failed_.load(std::memory_order_acquire)) throw ReadError();
        return reported;
    }

private:
    void run() {
        std::size_t total = 0;
        while (total < limit_ && !stop_.load(std::memory_order_relaxed)) {
            const ssize_t got = ::read(fd_, dest_ + total, std::min(limit_ - total, kReadChunk));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failed_.store(true, std::memory_order_release);
            if (got <= 0) break;
            total += static_cast<std::size_t>(got);
            read_.store(total, std::memory_order_release);
            signal();
        }
        finished_.store(true, std::memory_order_release);
        signal();
    }

    void signal() {
        events_.fetch_add(1, std::memory_order_release);
        events_.notify_one();
    }

    const int fd_;
    char* const dest_;
    const std::size_t limit_;
    std::atomic<std::size_t> read_{0};
    std::atomic<std::uint64_t> events_{0};
    std::atomic<bool> finished_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace

FileContents readWholeFile(const std::string& path, const ReadProgress& progress) {
    // Only regular files: a pipe would hang the open or the read, and a
    // device such as /dev/zero never ends. O_NONBLOCK keeps the open of a
    // pipe from waiting for a writer; it changes nothing for regular files.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) throw OpenError(path);

    // The size is a hint: files that grow, shrink or report no size (/proc)
    // are read to their real end.
    std::size_t capacity = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 1;
    FileContents file;
    file.expectedSize = capacity - 1;
    try {
        file.data = makeSharedText(capacity);
    } catch (const std::bad_alloc&) {
        throw ReadError();
    }

    // As much as the file said it holds, read in the background.
    {
        BackgroundReader reader(fd.get(), const_cast<char*>(file.data.get()), capacity);
        file.size = reader.follow([&](std::size_t total) {
            file.size = total;
            if (progress) progress(file, false);
        });
    }

    // Whatever the file grew by meanwhile (the reader stops at a full
    // buffer), read here; normally this read just finds the end.
    bool moved = false;
    for (;;) {
        if (file.size == capacity) {
            moved = true;
            const std::size_t grown = capacity * 2;
            SharedText bigger = makeSharedText(grown);
            std::copy_n(file.data.get(), file.size, const_cast<char*>(bigger.get()));
            file.data = std::move(bigger);
            capacity = grown;
        }
        char* dest = const_cast<char*>(file.data.get()) + file.size;
        const ssize_t got = ::read(fd.get(), dest, std::min(capacity - file.size, kReadChunk));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw ReadError();
        if (got == 0) break;
        file.size += static_cast<std::size_t>(got);
        if (progress) progress(file, std::exchange(moved, false));
    }
    return file;
}

ReplacingFile::ReplacingFile(const std::string& path) : path_(path), name_(path) {
    // Through a symbolic link the file it points to is replaced, not the link.
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* target = ::realpath(path.c_str(), nullptr)) {
            path_ = target;
            std::free(target);
        }
    }
    struct stat existing {};
    const bool exists = ::stat(path_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) throw CreateError(name_);
    // Permission bits do not stop root, but a read-only output is still a
    // refusal the user asked for.
    if (exists && (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) throw CreateError(name_);

    if (exists && !S_ISREG(existing.st_mode)) {
        // A pipe nobody reads would block the open: refuse it instead.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) throw CreateError(name_);
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        return;
    }
    fd_ = createTemporaryBeside(path_, tempPath_);
    if (fd_ < 0) throw CreateError(name_);
    if (exists) ::fchmod(fd_, existing.st_mode & 07777);
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

void ReplacingFile::write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd_, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) throw WriteError();
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

void ReplacingFile::commit() {
    // Flush to disk before the rename, so a crash never leaves a short file
    // under the output's name. Devices that cannot sync are not an error.
    if (::fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) throw WriteError();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw WriteError();
    if (tempPath_.empty()) return;
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0) throw CreateError(name_);
    tempPath_.clear();
}

}  // namespace orbelin::os
