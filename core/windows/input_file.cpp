#include "input_file.hpp"

#include <windows.h>

#include <algorithm>

#include "orbelin/errors.hpp"
#include "wide_path.hpp"

namespace orbelin::system {

namespace {

// A disk file and not a folder: devices (NUL, CON, COM1) and pipes would
// never end or would block the read.
bool isRegularFile(HANDLE file, const BY_HANDLE_FILE_INFORMATION& info) {
    return ::GetFileType(file) == FILE_TYPE_DISK && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FileIdentity identityFrom(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
            true};
}

}  // namespace

FileIdentity identityOf(void* handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return {};
    return identityFrom(info);
}

InputFile::InputFile(const std::string& path) : handle_(INVALID_HANDLE_VALUE) {
    const std::optional<std::wstring> wide = widePath(path);
    if (!wide) throw OpenError(path);
    handle_ = ::CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) throw OpenError(path);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle_, &info) || !isRegularFile(handle_, info)) {
        ::CloseHandle(handle_);
        throw OpenError(path);
    }
    sizeAtOpen_ = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    identity_ = identityFrom(info);
}

InputFile::~InputFile() { ::CloseHandle(handle_); }

std::size_t InputFile::read(char* into, std::size_t most) {
    // ReadFile takes a 32-bit count; a larger request is read in pieces by the caller's loop.
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(most, DWORD{1} << 30));
    DWORD got = 0;
    if (!::ReadFile(handle_, into, ask, &got, nullptr)) throw ReadError();
    return got;
}

}  // namespace orbelin::system
