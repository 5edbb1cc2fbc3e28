#pragma once
// Putting a finished temporary in place of the output in one step, so that
// the output's name always holds the old file or the new one.
#include <string>

namespace orbelin::system {

// Whether another program has `path` open for writing, whether or not it
// lets the file be deleted or replaced: its later bytes would go to a file
// that is no longer the output. False when nobody writes it or it is gone.
// A handle that refuses readers looks the same: both are waited for.
bool isOpenForWriting(const std::wstring& path);

// Gives `temporary` (open with WRITE_DAC) the look of the file at `path`
// that it is about to replace: `attributes` (the settable ones of the old
// file's), its creation time and its access rights (DACL). False if any
// that the old file has cannot be carried over.
bool takeIdentityOf(const std::wstring& path, unsigned long attributes, void* temporary);

// Renames `temporary` (open with DELETE) onto `target`, replacing any file
// there in one step: POSIX semantics where the system has them (Windows 10
// 1809 and later), otherwise the rename MoveFileExW makes. A refusal because
// another program holds either file (a virus scanner, an indexer) is tried
// again for the wait of held_files.hpp; meanwhile `temporary` is marked for
// deletion again (keepPastClose), so that a program killed while it waits
// leaves nothing.
// True once `target` names the temporary, even where the system reported
// the rename as failed; false with the thread's last error set.
bool renameOnto(void* temporary, const std::wstring& target);

}  // namespace orbelin::system
