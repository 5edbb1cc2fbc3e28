#pragma once
// The hidden temporaries a save writes beside its output: made so that the
// system removes them however the program ends, kept past their handle only
// for the moment before one is renamed onto the output. A program killed in
// that moment leaves its temporary: nothing removes files it did not make.
#include <string>

namespace orbelin::system {

// A new file `.orbelin-<16 letters and digits>` in `folder`, hidden, open
// for reading, writing, deletion and its access rights, shared with readers
// only, and marked for deletion: the system removes it when its handle closes,
// which a killed program's handles do too. INVALID_HANDLE_VALUE if none can
// be made; `name` is its full name.
void* createTemporary(const std::wstring& folder, std::wstring& name);

// Marks `temporary` to outlive its handle (true), or to go with it again.
// A file marked FILE_FLAG_DELETE_ON_CLOSE cannot be unmarked, so the mark
// is the file's delete disposition instead.
bool keepPastClose(void* temporary, bool keep);

}  // namespace orbelin::system
