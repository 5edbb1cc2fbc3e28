#include "reopen.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace orbelin::system {

namespace {

bool sameFile(int a, int b) {
    struct stat first {};
    struct stat second {};
    return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

UniqueFd reopen(int pathFd, int flags, int folder, const char* name) {
    flags |= O_CLOEXEC | O_NOCTTY;
    const std::string self = "/proc/self/fd/" + std::to_string(pathFd);
    UniqueFd file(::open(self.c_str(), flags));
    if (file.valid() || errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) return file;
    // No /proc: by name, and only the file that was looked at. O_NONBLOCK
    // keeps a pipe put there meanwhile from holding the open.
    file = UniqueFd(::openat(folder, name, flags | O_NONBLOCK));
    if (!file.valid()) return file;
    if (!sameFile(file.get(), pathFd)) {
        errno = EACCES;
        return UniqueFd();
    }
    if ((flags & O_NONBLOCK) == 0) ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

}  // namespace orbelin::system
