#include "temporary_files.hpp"

#include <windows.h>

#include <cstring>
#include <random>
#include <vector>

#include "held_files.hpp"
#include "input_file.hpp"
#include "wide_path.hpp"

namespace orbelin::system {

namespace {

// Not in every SDK's headers: the information class by number, its flags.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kReplaceIfExists = 0x1;  // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
constexpr DWORD kPosixSemantics = 0x2;   // FILE_RENAME_FLAG_POSIX_SEMANTICS

std::wstring randomName(const std::wstring& folder) {
    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    std::wstring name = folder + (folder.back() == L'\\' ? L"" : L"\\") + L".orbelin-";
    for (int i = 0; i < 16; ++i) name += kLetters[random() % (sizeof kLetters / sizeof kLetters[0] - 1)];
    return longForm(name);
}

bool rename(HANDLE file, const std::wstring& target, FILE_INFO_BY_HANDLE_CLASS kind, DWORD flags) {
    // The name is read up to its NUL as well as by its length.
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + (target.size() + 1) * sizeof(wchar_t), 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->Flags = flags;  // the first byte is ReplaceIfExists for FileRenameInfo
    info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, target.c_str(), target.size() * sizeof(wchar_t));
    return ::SetFileInformationByHandle(file, kind, info, static_cast<DWORD>(buffer.size())) != 0;
}

bool renameOnce(HANDLE file, const std::wstring& target) {
    if (rename(file, target, kFileRenameInfoEx, kReplaceIfExists | kPosixSemantics)) return true;
    // Older systems and Wine refuse the class, FAT the semantics.
    if (::GetLastError() == ERROR_SHARING_VIOLATION) return false;
    return rename(file, target, FileRenameInfo, TRUE);
}

// A rename can be done and still be reported as failed (a filter driver or
// a network reply failing after it): the temporary is then the output, and
// must not be deleted as a temporary.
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

void* createTemporary(const std::wstring& folder) {
    const std::wstring name = randomName(folder);
    // Readers may look (once it is the output, a viewer or scanner must not
    // find it locked); nobody else may write, rename or delete it.
    HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC,
                                FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE || keepPastClose(file, false)) return file;
    // Not removable by the system: gone now, or not used at all.
    ::CloseHandle(file);
    ::DeleteFileW(name.c_str());
    return INVALID_HANDLE_VALUE;
}

bool keepPastClose(void* temporary, bool keep) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = keep ? FALSE : TRUE;
    return ::SetFileInformationByHandle(temporary, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool renameOnto(void* temporary, const std::wstring& target) {
    // The clock and the sleep are the system's, which the failure tests replace.
    const ULONGLONG until = ::GetTickCount64() + kHeldFileWaitMs;
    for (;;) {
        if (renameOnce(temporary, target)) return true;
        const DWORD error = ::GetLastError();
        if (isNamedBy(temporary, target)) return true;
        // Windows refuses to replace a file open elsewhere as access denied.
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || ::GetTickCount64() >= until) {
            return false;
        }
        // Gone with its handle should the program be killed while it waits.
        if (!keepPastClose(temporary, false)) return false;
        ::Sleep(kHeldFileLookEveryMs);
        if (!keepPastClose(temporary, true)) return false;
    }
}

}  // namespace orbelin::system
