#pragma once
// The kernel's rules for shared sticky folders such as /tmp, kept by the save
// itself: the kernel applies them only where fs.protected_symlinks and
// fs.protected_regular say so (many machines and containers turn them off),
// and protected_regular only to opens that may create.
#include <sys/stat.h>

namespace orbelin::sticky {

// Whether a program running as `user` may follow or write the entry `entry`
// of the folder `folder`. In a sticky, world-writable folder an entry (a
// symbolic link, a file, anything) owned neither by the user nor by the
// folder's owner was put there by a third user, and is refused, as the
// kernel's protected_symlinks=1 refuses to follow such a link and
// protected_regular=1 to open such a file with O_CREAT. Anywhere else, true.
bool mayUse(const struct stat& folder, const struct stat& entry, uid_t user);

}  // namespace orbelin::sticky
