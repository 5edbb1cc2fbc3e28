// The core's file-system calls as the tests want them: the kernel's, unless
// a test switched them to act as another file system would.
#include "file_system.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "../../../../core/posix/file_system.hpp"

namespace orbelin {

namespace {

bool anonymousAllowed = true;
int ownerChangeFailure = 0;

}  // namespace

void testing::allowAnonymousFiles(bool allowed) { anonymousAllowed = allowed; }
void testing::failOwnerChangesWith(int error) { ownerChangeFailure = error; }

int system::openAnonymousFile(int folder, int flags, mode_t mode) {
    if (!anonymousAllowed) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::openat(folder, ".", O_TMPFILE | flags, mode);
}

int system::changeOwner(int fd, uid_t uid, gid_t gid) {
    if (ownerChangeFailure != 0) {
        errno = ownerChangeFailure;
        return -1;
    }
    return ::fchown(fd, uid, gid);
}

}  // namespace orbelin
