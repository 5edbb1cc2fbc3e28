#include "atomic_save.hpp"

#include <windows.h>

#include <algorithm>

#include "orbelin/errors.hpp"
#include "temporary_files.hpp"
#include "wide_path.hpp"

namespace orbelin {

namespace {

std::wstring widePathOrRefuse(const std::string& path) {
    std::optional<std::wstring> wide = system::widePath(path);
    if (!wide) throw CreateError(path);
    return std::move(*wide);
}

}  // namespace

AtomicSave::AtomicSave(const std::string& path, const FileIdentity& input)
    : name_(path), target_(widePathOrRefuse(path)), old_(target_, input), handle_(INVALID_HANDLE_VALUE) {
    if (old_.kind() == system::OldFile::Kind::Refused) throw CreateError(name_);
    handle_ = system::createTemporary(system::folderOf(target_));
    if (handle_ == INVALID_HANDLE_VALUE) throw CreateError(name_);
}

AtomicSave::~AtomicSave() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
}

void AtomicSave::write(const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
        DWORD put = 0;
        if (!::WriteFile(handle_, data, ask, &put, nullptr) || put == 0) throw WriteError();
        data += put;
        size -= put;
    }
}

void AtomicSave::commit() {
    // On disk before it takes the output's name, so a crash never leaves a
    // short file there.
    if (!::FlushFileBuffers(handle_)) throw WriteError();
    // Given its look while still marked for deletion, so that a program
    // killed meanwhile leaves nothing; where the file system takes no
    // change to a file so marked, once it is unmarked.
    const bool looks = old_.giveLookTo(handle_);
    if (!system::keepPastClose(handle_, true)) throw CreateError(name_);
    if (!(looks || old_.giveLookTo(handle_)) || !system::renameOnto(handle_, target_)) {
        system::keepPastClose(handle_, false);
        throw CreateError(name_);
    }
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    ::CloseHandle(handle);
}

}  // namespace orbelin
