/*
 * Turns UTF-8 paths into the full UTF-16 ones the wide Windows calls take. widePath() decodes
 * strictly, resolves the result against the current folder and passes it to longForm(), which adds
 * the prefix only where length calls for it. A failed step gives nullopt instead of a partial
 * path.
 */
#include "wide_path.hpp"

#include <windows.h>

namespace orbelin::system {

namespace {

std::optional<std::wstring> utf16Of(const std::string& utf8) {
    // The length goes to the call as an int, and a length of zero would make it fail.
    if (utf8.empty() || utf8.size() > 0x7fffffff) return std::nullopt;
    const int length = static_cast<int>(utf8.size());
    const int units = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (units <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), units);
    // A NUL inside the name would cut it short in every call.
    if (wide.find(L'\0') != std::wstring::npos) return std::nullopt;
    return wide;
}

bool startsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::optional<std::wstring> widePath(const std::string& path) {
    std::optional<std::wstring> wide = utf16Of(path);
    if (!wide) return std::nullopt;
    // Already in the long form (or a device's): the system takes it as it is.
    if (startsWith(*wide, L"\\\\?\\") || startsWith(*wide, L"\\\\.\\")) return wide;
    const DWORD needed = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
    if (needed == 0) return std::nullopt;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide->c_str(), needed, full.data(), nullptr);
    // Success returns the length without the NUL: for C:\a, needed is 5 and length 4. A length >=
    // needed means the path outgrew the buffer between the two calls, as when the current folder
    // changed.
    if (length == 0 || length >= needed) return std::nullopt;
    full.resize(length);
    return longForm(std::move(full));
}

std::wstring longForm(std::wstring path) {
    // MAX_PATH (260) counts the NUL, so 259 characters stay plain and 260 get the prefix. Behind
    // it the system no longer resolves dots or forward slashes: the path must be full already.
    if (path.size() < MAX_PATH || startsWith(path, L"\\\\?\\") || startsWith(path, L"\\\\.\\")) return path;
    if (startsWith(path, L"\\\\")) return L"\\\\?\\UNC\\" + path.substr(2);  // \\server\share\...
    return L"\\\\?\\" + path;
}

std::wstring folderOf(const std::wstring& path) {
    const auto separator = path.find_last_of(L'\\');
    if (separator == std::wstring::npos) return L".";
    std::wstring folder = path.substr(0, separator);
    // C:\a.txt is cut to C: and becomes C:\, while C:\dir\a.txt simply gives C:\dir.
    if (folder.size() >= 2 && folder.back() == L':') folder += L'\\';  // "C:" alone is a current folder
    return folder;
}

}  // namespace orbelin::system
