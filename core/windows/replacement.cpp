#include "replacement.hpp"

#include <windows.h>

#include <cstring>
#include <vector>

#include "held_files.hpp"
#include "input_file.hpp"
#include "temporary_files.hpp"

namespace orbelin::system {

namespace {

// Not in every SDK's headers: the information classes by number.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kReplaceIfExists = 0x1;  // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
constexpr DWORD kPosixSemantics = 0x2;   // FILE_RENAME_FLAG_POSIX_SEMANTICS

bool rename(HANDLE file, const std::wstring& target, FILE_INFO_BY_HANDLE_CLASS kind, DWORD flags) {
    // The name is read up to its NUL as well as by its length.
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + (target.size() + 1) * sizeof(wchar_t), 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->Flags = flags;  // the first byte is ReplaceIfExists for FileRenameInfo
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, target.c_str(), target.size() * sizeof(wchar_t));
    return ::SetFileInformationByHandle(file, kind, info, static_cast<DWORD>(buffer.size())) != 0;
}

bool renameOnce(HANDLE file, const std::wstring& target) {
    if (rename(file, target, kFileRenameInfoEx, kReplaceIfExists | kPosixSemantics)) return true;
    // Older systems and Wine refuse the class, FAT the semantics.
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION) return false;
    return rename(file, target, FileRenameInfo, TRUE);
}

bool isHeldByAnother(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED; }

// Whether `target` names `file` now. A rename can be done and still be
// reported as failed (a filter driver or a network reply failing after it):
// the temporary is then the output, and must not be deleted as a temporary.
bool isNamedBy(HANDLE file, const std::wstring& target) {
    HANDLE named = ::CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    const FileIdentity there = identityOf(named);
    ::CloseHandle(named);
    const FileIdentity ours = identityOf(file);
    return there.known && ours.known && there.device == ours.device && there.inode == ours.inode;
}

}  // namespace

bool renameOnto(void* temporary, const std::wstring& target) {
    bool waited = false;
    return retryWhileHeld([&] {
        if (waited && !keepPastClose(temporary, true)) return Attempt::Failed;
        if (renameOnce(temporary, target)) return Attempt::Done;
        const DWORD error = ::GetLastError();
        if (isNamedBy(temporary, target)) return Attempt::Done;
        if (!isHeldByAnother(error)) {
            ::SetLastError(error);
            return Attempt::Failed;
        }
        // Gone with its handle should the program be killed while it waits.
        keepPastClose(temporary, false);
        waited = true;
        ::SetLastError(error);
        return Attempt::Held;
    });
}

}  // namespace orbelin::system
