#include "file_lock.hpp"

#include <sys/file.h>
#include <time.h>

#include <cerrno>

namespace orbelin::locks {

bool lockWithin(int fd, std::chrono::milliseconds most) {
    const auto deadline = std::chrono::steady_clock::now() + most;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return true;  // no locks here: nothing to wait for
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Often enough that another save's short gaps between two of its
        // rewrites let this one in.
        const timespec pause{0, 2'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

}  // namespace orbelin::locks
