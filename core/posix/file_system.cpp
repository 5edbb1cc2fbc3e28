#include "file_system.hpp"

#include <fcntl.h>
#include <unistd.h>

// Only these two functions live here, so a test program that defines them
// itself never links this file.
namespace orbelin::system {

int openAnonymousFile(int folder, int flags, mode_t mode) { return ::openat(folder, ".", O_TMPFILE | flags, mode); }

int changeOwner(int fd, uid_t uid, gid_t gid) { return ::fchown(fd, uid, gid); }

}  // namespace orbelin::system
