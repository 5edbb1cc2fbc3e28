#pragma once
// Opening, for reading or writing, the very file a path descriptor (O_PATH)
// refers to, so that what was looked at is what gets opened: a file put in
// its place meanwhile is never touched.
#include "unique_fd.hpp"

namespace orbelin::system {

// Opens the file `pathFd` refers to with `flags` (O_ACCMODE and others; never
// O_CREAT), through /proc, so the kernel checks permissions, read-only mounts
// and immutable flags on that file as for any open. Never waits: a file
// another program holds a lease on is EWOULDBLOCK. Where /proc is missing it
// opens nothing (EACCES). Invalid with errno set if it cannot be opened.
UniqueFd reopen(int pathFd, int flags);

}  // namespace orbelin::system
