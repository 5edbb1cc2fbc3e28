#include "in_place.hpp"

#include <windows.h>

#include <winternl.h>

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <memory>
#include <optional>

#include "held_files.hpp"

namespace orbelin::system {

namespace {

// The path the system reached through every link, with its names as the
// file system spells them.
std::optional<std::wstring> finalPathOf(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);  // too small: `length` counts the terminating NUL too
    }
}

std::optional<std::wstring> finalPathOfFolder(const std::wstring& folder) {
    HANDLE handle = ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::wstring> path = finalPathOf(handle);
    ::CloseHandle(handle);
    return path;
}

// The folder entry's own name: its case and long form, whatever the caller
// typed.
std::optional<std::wstring> entryNameOf(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    ::FindClose(search);
    return std::wstring(found.cFileName);
}

bool sameName(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

bool isReachedDirectly(const std::wstring& path, const std::wstring& folder, HANDLE file) {
    const std::optional<std::wstring> reached = finalPathOf(file);
    const std::optional<std::wstring> folderPath = finalPathOfFolder(folder);
    const std::optional<std::wstring> entry = entryNameOf(path);
    if (!reached || !folderPath || !entry) return false;
    std::wstring expected = *folderPath;
    if (expected.back() != L'\\') expected += L'\\';
    return sameName(*reached, expected + *entry);
}

bool seekTo(HANDLE file, std::uint64_t offset) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != 0;
}

std::optional<std::uint64_t> sizeOf(HANDLE file) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

// Ends `file` at `size` where it does not already end there.
bool endAt(HANDLE file, std::uint64_t size, std::uint64_t current) {
    return size == current || (seekTo(file, size) && ::SetEndOfFile(file));
}

// Free room for this user on the volume that holds `file`, asked through
// the handle: a path to it may be too long for Wine to give back. Found at
// run time, so the program imports nothing beyond the KnownDLLs.
std::optional<std::uint64_t> roomBeside(HANDLE file) {
    using Query = LONG(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, FS_INFORMATION_CLASS);
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const auto query = ntdll == nullptr ? nullptr
                                        : reinterpret_cast<Query>(reinterpret_cast<void (*)()>(
                                              ::GetProcAddress(ntdll, "NtQueryVolumeInformationFile")));
    IO_STATUS_BLOCK status{};
    FILE_FS_FULL_SIZE_INFORMATION size{};
    if (query == nullptr || query(file, &status, &size, sizeof size, FileFsFullSizeInformation) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.CallerAvailableAllocationUnits.QuadPart) *
           size.SectorsPerAllocationUnit * size.BytesPerSector;
}

// Over the data itself: the file system's own records.
constexpr std::uint64_t kMargin = std::uint64_t{1} << 20;
// Volumes that share clusters between files say so (ReFS, NTFS with block
// cloning); not in every SDK's headers.
constexpr DWORD kSupportsBlockRefcounting = 0x08000000;

// Wine answers "NTFS" for every Linux file system, btrfs included: under it
// the volume's answer says nothing about how it writes.
bool runsUnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool isOneOf(const wchar_t* name, std::initializer_list<const wchar_t*> names) {
    return std::any_of(names.begin(), names.end(), [&](const wchar_t* n) { return std::wcscmp(name, n) == 0; });
}

// Whether new bytes written over `file` go into its own clusters, so that
// overwriting takes no room: NTFS, FAT and exFAT without block cloning, and
// a file neither compressed, sparse nor a reparse point (deduplicated files
// are). Any other answer, or none, is no.
bool overwritesInPlace(HANDLE file) {
    if (runsUnderWine()) return false;
    wchar_t fileSystem[MAX_PATH + 1] = {};
    DWORD flags = 0;
    if (!::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags, fileSystem, MAX_PATH + 1)) {
        return false;
    }
    if ((flags & kSupportsBlockRefcounting) != 0) return false;
    if (!isOneOf(fileSystem, {L"NTFS", L"FAT", L"FAT32", L"exFAT"})) return false;
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) return false;
    return (basic.FileAttributes & (FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_SPARSE_FILE |
                                    FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// Makes sure the file system has the clusters `size` bytes need, so that a
// full disk shows before anything is written: reserved where the file
// system takes a reservation, otherwise counted against the free room.
// Only ever grows: a smaller allocation would cut the file.
bool reserve(HANDLE file, std::uint64_t size, std::uint64_t current) {
    if (size <= current) return true;
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (::SetFileInformationByHandle(file, FileAllocationInfo, &allocation, sizeof allocation)) return true;
    if (::GetLastError() == ERROR_DISK_FULL) return false;
    const std::optional<std::uint64_t> room = roomBeside(file);
    return !room || *room >= size - current;
}

}  // namespace

bool needsRewriteInPlace(const std::wstring& path, const std::wstring& folder, void* file,
                         unsigned long attributesOfName) {
    if ((attributesOfName & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info) || info.nNumberOfLinks > 1) return true;
    return !isReachedDirectly(path, folder, file);
}

bool lockWholeFile(void* file) {
    return retryWhileHeld([file] {
        OVERLAPPED from{};
        if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from)) {
            return Attempt::Done;
        }
        return ::GetLastError() == ERROR_LOCK_VIOLATION ? Attempt::Held : Attempt::Failed;
    });
}

bool copyBytes(void* from, void* to, std::uint64_t size) {
    if (!seekTo(from, 0) || !seekTo(to, 0)) return false;
    static constexpr DWORD kBlock = DWORD{1} << 20;
    const std::unique_ptr<char[]> block(new char[kBlock]);
    while (size > 0) {
        const DWORD ask = static_cast<DWORD>(std::min<std::uint64_t>(size, kBlock));
        DWORD got = 0;
        if (!::ReadFile(from, block.get(), ask, &got, nullptr) || got == 0) return false;
        DWORD put = 0;
        if (!::WriteFile(to, block.get(), got, &put, nullptr) || put != got) return false;
        size -= got;
    }
    return true;
}

bool rewriteInPlace(void* output, void* staged, std::uint64_t newSize, void* kept) {
    const std::optional<std::uint64_t> oldSize = sizeOf(output);
    if (!oldSize) return false;
    // Where every byte written takes new clusters, the kept copy, the new
    // bytes and the old ones' return each need their own.
    if (!overwritesInPlace(output)) {
        const std::optional<std::uint64_t> room = roomBeside(output);
        if (!room || *room < newSize + 2 * *oldSize + kMargin) return false;
    }
    // Nothing of the output has changed until the old content is safe and
    // the new one has room.
    if (!copyBytes(output, kept, *oldSize) || !reserve(output, newSize, *oldSize)) return false;
    const bool written = copyBytes(staged, output, newSize) && endAt(output, newSize, *oldSize) &&
                         ::FlushFileBuffers(output);
    if (written) return true;
    // Never a half file: the old content goes back as it was.
    const std::optional<std::uint64_t> now = sizeOf(output);
    if (copyBytes(kept, output, *oldSize) && now && endAt(output, *oldSize, *now)) ::FlushFileBuffers(output);
    return false;
}

}  // namespace orbelin::system
