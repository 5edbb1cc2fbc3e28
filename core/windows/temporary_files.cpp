#include "temporary_files.hpp"

#include <windows.h>

#include <random>
#include <string_view>

#include "wide_path.hpp"

namespace orbelin::system {

namespace {

constexpr std::wstring_view kPrefix = L".orbelin-";
constexpr std::wstring_view kLetters = L"abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLength = 16;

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

bool markForDeletion(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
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

}  // namespace orbelin::system
