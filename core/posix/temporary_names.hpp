#pragma once
// Names of the temporary files a save gives a name to, and the lock by which
// a later save tells one whose writer is gone from one still being written,
// on this machine or any other sharing the folder (NFS, SMB), in any
// container.
#include <string>
#include <string_view>

namespace orbelin::temporaries {

// ".orbelin-<random letters and digits>".
std::string freshName();

// Whether `name` is one of ours: as above, or as earlier versions named them
// (".orbelin-<boot>-<pid>-<start>-<random>").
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
// of ours whose writers are gone: those whose lock can be taken at once. A
// temporary that cannot be opened for writing, or is locked, stays.
void removeStale(int folder) noexcept;

}  // namespace orbelin::temporaries
