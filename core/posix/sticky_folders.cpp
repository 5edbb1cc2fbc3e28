/*
 * Judges an entry purely from mode bits and owners the caller fetched.
 */
#include "sticky_folders.hpp"

namespace orbelin::sticky {

bool mayUse(const struct stat& folder, const struct stat& entry, uid_t user) {
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    // Both bits must be set: 0777 returns here, 01777 goes on.
    if ((folder.st_mode & kShared) != kShared) return true;
    return entry.st_uid == user || entry.st_uid == folder.st_uid;
}

}  // namespace orbelin::sticky
