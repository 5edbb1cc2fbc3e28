#pragma once
// Putting a finished temporary in place of the output in one step, so that
// the output's name always holds the old file or the new one.
#include <string>

namespace orbelin::system {

// Renames `temporary` (open with DELETE) onto `target`, replacing any file
// there in one step, a link there itself (the rename never follows one): POSIX semantics where the system has them (Windows 10
// 1809 and later), otherwise the rename MoveFileExW makes. A refusal because
// another program holds either file (a virus scanner, an indexer) is tried
// again for the wait of held_files.hpp; meanwhile `temporary` is marked for
// deletion again (keepPastClose), so that a program killed while it waits
// leaves nothing.
// True once `target` names the temporary, even where the system reported
// the rename as failed; false with the thread's last error set.
bool renameOnto(void* temporary, const std::wstring& target);

}  // namespace orbelin::system
