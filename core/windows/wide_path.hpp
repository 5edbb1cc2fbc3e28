#pragma once
// Paths as the wide Windows calls take them.
#include <optional>
#include <string>

namespace orbelin::system {

// `path` (UTF-8) as a full UTF-16 path for the wide calls: relative paths
// and "." or ".." resolved against the current folder, forward slashes
// turned into backslashes, and the "\\?\" form past MAX_PATH, which lifts
// the 260-character limit. Nothing when `path` is empty or not UTF-8.
std::optional<std::wstring> widePath(const std::string& path);

// The full path `path` in the "\\?\" form when it is too long for the
// plain one; as it is otherwise.
std::wstring longForm(std::wstring path);

// The folder holding the full path `path` (as widePath makes it), without a
// trailing separator unless it is a drive's root.
std::wstring folderOf(const std::wstring& path);

}  // namespace orbelin::system
