#include "temporary_files.hpp"

#include <windows.h>

#include <iterator>
#include <random>
#include <string_view>

#include "wide_path.hpp"

namespace orbelin::system {

namespace {

constexpr std::wstring_view kPrefix = L".orbelin-";
constexpr std::wstring_view kLetters = L"abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLength = 16;
// Enough for every save a folder could have been killed in, and a bound on
// what names planted by others can cost a save.
constexpr int kMostLeftoversLookedAt = 64;

std::wstring inFolder(const std::wstring& folder, std::wstring_view name) {
    std::wstring path = folder;
    if (path.back() != L'\\') path += L'\\';
    path += name;
    return longForm(path);
}

std::wstring randomName() {
    static std::mt19937_64 random{std::random_device{}()};
    std::wstring name(kPrefix);
    for (std::size_t i = 0; i < kRandomLength; ++i) name += kLetters[random() % kLetters.size()];
    return name;
}

// Our exact shape only: any other name beginning with the prefix may be a
// user's own file.
bool isOurName(std::wstring_view name) {
    if (name.size() != kPrefix.size() + kRandomLength || name.substr(0, kPrefix.size()) != kPrefix) return false;
    return name.substr(kPrefix.size()).find_first_not_of(kLetters) == std::wstring_view::npos;
}

bool markForDeletion(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

void removeIfUnused(const std::wstring& path) {
    // Shared with nobody: fails at once while any program has it open. The
    // name itself, never what a link there points to.
    HANDLE file = ::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool plainFile = ::GetFileInformationByHandle(file, &info) &&
                           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (plainFile) markForDeletion(file, true);
    ::CloseHandle(file);
}

}  // namespace

void* createTemporary(const std::wstring& folder, std::wstring& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = inFolder(folder, randomName());
        // Readers may look (once it is the output, a viewer or scanner must
        // not find it locked); nobody else may write, rename or delete it.
        HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC,
                                    FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            if (markForDeletion(file, true)) return file;
            // Not removable by the system: gone now, or not used at all.
            ::CloseHandle(file);
            ::DeleteFileW(name.c_str());
            return INVALID_HANDLE_VALUE;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return INVALID_HANDLE_VALUE;
}

bool keepPastClose(void* temporary, bool keep) { return markForDeletion(temporary, !keep); }

void removeLeftoverTemporaries(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(inFolder(folder, std::wstring(kPrefix) + L'*').c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    int looked = 0;
    do {
        if (isOurName(found.cFileName)) removeIfUnused(inFolder(folder, found.cFileName));
    } while (++looked < kMostLeftoversLookedAt && ::FindNextFileW(search, &found));
    ::FindClose(search);
}

}  // namespace orbelin::system
