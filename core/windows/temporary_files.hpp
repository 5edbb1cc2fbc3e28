#pragma once
// The hidden temporary a save writes beside its output and renames over it.
#include <string>

namespace orbelin::system {

// A new file `.orbelin-<16 letters and digits>` in `folder`, hidden, open
// for reading, writing, deletion and its access rights, shared with readers
// only, and marked for deletion: the system removes it when its handle
// closes, which a killed program's handles do too. INVALID_HANDLE_VALUE if
// none can be made.
void* createTemporary(const std::wstring& folder);

// Marks `temporary` to outlive its handle (true), or to go with it again.
// The mark is the file's delete disposition, which, unlike
// FILE_FLAG_DELETE_ON_CLOSE, can be taken back. A program killed while it
// is taken back leaves the temporary: nothing removes files it did not make.
bool keepPastClose(void* temporary, bool keep);

// Renames `temporary` (open with DELETE, kept past its handle) onto
// `target` in one step, replacing what is there, a link itself (a rename
// never follows one): POSIX semantics where the system has them (Windows
// 10 1809 and later), otherwise the plain rename. Refused because another
// program holds the file, it is tried again for the wait of held_files.hpp,
// the temporary meanwhile marked for deletion again. True once `target`
// names the temporary, even where the system reported the rename as failed.
bool renameOnto(void* temporary, const std::wstring& target);

}  // namespace orbelin::system
