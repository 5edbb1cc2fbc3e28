#pragma once
// Opening, for reading or writing, the very file a path descriptor (O_PATH)
// refers to, so that what was looked at is what gets opened: a file put in
// its place meanwhile is never touched.
#include "unique_fd.hpp"

namespace orbelin::system {

// Opens the file `pathFd` refers to with `flags` (O_ACCMODE and others; never
// O_CREAT), through /proc, so the kernel checks permissions, read-only mounts
// and immutable flags on that file as for any open. Where /proc is missing,
// opens `name` in `folder` without blocking and keeps it only if it is the
// same file. Invalid with errno set if it cannot be opened.
UniqueFd reopen(int pathFd, int flags, int folder, const char* name);

}  // namespace orbelin::system
