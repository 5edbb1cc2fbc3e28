#include "reopen.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace orbelin::system {

UniqueFd reopen(int pathFd, int flags) {
    // O_NONBLOCK: a lease another user holds on the file (F_SETLEASE) makes
    // the open fail at once with EWOULDBLOCK instead of waiting up to
    // /proc/sys/fs/lease-break-time for the holder.
    const std::string self = "/proc/self/fd/" + std::to_string(pathFd);
    UniqueFd file(::open(self.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.valid()) {
        // Without /proc the file could only be opened by its name, and
        // whatever is under the name by then (a pipe, a device) would be
        // opened before anything could check it.
        if (errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0) errno = EACCES;
        return file;
    }
    if ((flags & O_NONBLOCK) != 0) return file;
    // A failed F_GETFL is -1: written back, it would turn on O_APPEND.
    const int status = ::fcntl(file.get(), F_GETFL);
    if (status < 0 || ::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK) != 0) return UniqueFd();
    return file;
}

}  // namespace orbelin::system
