#pragma once
// The calls of a save whose answer depends on the file system: the kernel's
// answers in the product (file_system.cpp), the tests' own where a test acts
// as a file system without anonymous files or without owners
// (tests/core/stubs/posix/file_system.cpp, linked in place of this one).
#include <sys/types.h>

namespace orbelin::system {

// An anonymous file (O_TMPFILE) in the folder `folder`, opened with `flags`;
// -1 with errno set as open(2) sets it, EOPNOTSUPP where there is none.
int openAnonymousFile(int folder, int flags, mode_t mode);

// Gives the file `fd` the owner `uid` and group `gid` (-1: unchanged), as
// fchown(2) does.
int changeOwner(int fd, uid_t uid, gid_t gid);

}  // namespace orbelin::system
