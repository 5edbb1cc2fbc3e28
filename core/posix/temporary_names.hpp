#pragma once
// Names of the temporary files a save gives a name to, and the lock by which
// a later save tells one whose writer is gone from one still being written,
// on this machine or any other sharing the folder (NFS, SMB), in any
// container.
#include <chrono>
#include <string>
#include <string_view>

namespace orbelin::temporaries {

// How long one save spends at most removing temporaries left by others: a
// folder full of planted names costs it no more.
inline constexpr std::chrono::milliseconds kLongestTidying{200};

// ".orbelin-<random letters and digits>".
std::string freshName();

// Whether `name` has exactly the shape freshName() gives. A file so named is
// taken for ours only if, besides, its writer's lock can be taken (removeStale).
bool isOurs(std::string_view name);

// Takes the writer's lock on the temporary `fd` (open for writing), held
// until every descriptor of that open file is closed; false if another
// holds it (a later save about to remove the file).
bool lockAsWriter(int fd);

// Whether the temporary created as `name` in the open folder `folder` and
// open as `fd` is locked by this writer and still has that name; if not, a
// later save took it for stale and it is no longer this writer's.
bool claim(int folder, const std::string& name, int fd);

// Removes from the open folder `folder` (read access needed) the temporaries
// of ours whose writers are gone: regular files of one link, named as ours,
// whose lock can be taken at once and whose name still holds them then. One
// that cannot be opened for writing at once, or is locked, stays; nothing is
// waited for, and the whole pass ends after kLongestTidying however many
// names another user planted.
void removeStale(int folder) noexcept;

}  // namespace orbelin::temporaries
