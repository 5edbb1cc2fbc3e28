#include "atomic_save.hpp"

#include <windows.h>

#include <algorithm>

#include "held_files.hpp"
#include "in_place.hpp"
#include "input_file.hpp"
#include "orbelin/errors.hpp"
#include "replacement.hpp"
#include "temporary_files.hpp"
#include "wide_path.hpp"

namespace orbelin {

namespace {

// The attributes a new file may be given through its handle; the read-only
// one is left out, since a read-only output is refused.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                                      FILE_ATTRIBUTE_TEMPORARY;

}  // namespace


AtomicSave::AtomicSave(const std::string& path, const FileIdentity& input)
    : name_(path), handle_(INVALID_HANDLE_VALUE), output_(INVALID_HANDLE_VALUE) {
    std::optional<std::wstring> target = system::widePath(path);
    if (!target) throw CreateError(name_);
    target_ = std::move(*target);
    folder_ = system::folderOf(target_);
    try {
        checkExistingOutput(input);
        system::removeLeftoverTemporaries(folder_);
        handle_ = openTemporary(temporary_);
    } catch (...) {
        // No destructor runs for an object never made.
        if (output_ != INVALID_HANDLE_VALUE) ::CloseHandle(output_);
        throw;
    }
}

void AtomicSave::checkExistingOutput(const FileIdentity& input) {
    const DWORD attributes = ::GetFileAttributesW(target_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A new file. Anything else (a missing folder, a device that answers
        // no attributes, no access) is refused like any output that cannot
        // be looked at.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND) return;
        throw CreateError(name_);
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) throw CreateError(name_);
    // The file the name leads to, through any link.
    HANDLE existing = system::openExisting(target_, FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           FILE_ATTRIBUTE_NORMAL);
    if (existing == INVALID_HANDLE_VALUE) throw CreateError(name_);
    const bool onDisk = ::GetFileType(existing) == FILE_TYPE_DISK;
    const FileIdentity identity = system::identityOf(existing);
    inPlace_ = onDisk && system::needsRewriteInPlace(target_, folder_, existing, attributes);
    ::CloseHandle(existing);
    const bool isInput = input.known && identity.known && identity.device == input.device &&
                         identity.inode == input.inode;
    if (!onDisk || !identity.known || isInput) throw CreateError(name_);
    targetExists_ = true;
    targetAttributes_ = attributes;
    if (inPlace_) {
        openForRewrite(identity);
        return;
    }
    // Asking for the right to delete it refuses, before anything is written,
    // a file that another program holds open without letting it be
    // replaced once the wait for it is over (and one we may not replace).
    existing = system::openExisting(target_, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    FILE_ATTRIBUTE_NORMAL);
    if (existing == INVALID_HANDLE_VALUE) throw CreateError(name_);
    ::CloseHandle(existing);
    // A program writing it, even one that lets it be replaced, would go on
    // writing to a file that is no longer the output.
    if (system::isOpenForWriting(target_)) throw CreateError(name_);
}

void AtomicSave::openForRewrite(const FileIdentity& inspected) {
    // Through the name, so the link is followed as for any program; sharing
    // reading only, so nobody else writes it until we are done, and a
    // program still writing it once the wait is over refuses us.
    output_ = system::openExisting(target_, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL);
    if (output_ == INVALID_HANDLE_VALUE) throw CreateError(name_);
    const FileIdentity opened = system::identityOf(output_);
    // Swapped since it was looked at: start again rather than guess.
    if (!opened.known || opened.device != inspected.device || opened.inode != inspected.inode) {
        throw CreateError(name_);
    }
}

void* AtomicSave::openTemporary(std::wstring& name) {
    HANDLE handle = system::createTemporary(folder_, name);
    if (handle == INVALID_HANDLE_VALUE) throw CreateError(name_);
    return handle;
}

AtomicSave::~AtomicSave() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    if (output_ != INVALID_HANDLE_VALUE) ::CloseHandle(output_);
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
    if (inPlace_) {
        commitInPlace();
    } else {
        commitReplacement();
    }
}

void AtomicSave::commitInPlace() {
    LARGE_INTEGER staged{};
    if (!::GetFileSizeEx(handle_, &staged)) throw WriteError();
    if (!system::lockWholeFile(output_)) throw CreateError(name_);
    // The old content's keeper: hidden and deleted on close like the
    // staged bytes.
    std::wstring keptName;
    HANDLE kept = openTemporary(keptName);
    const bool rewritten = system::rewriteInPlace(output_, handle_, static_cast<std::uint64_t>(staged.QuadPart), kept);
    ::CloseHandle(kept);
    HANDLE output = output_;
    output_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(output) || !rewritten) throw WriteError();
}

void AtomicSave::commitReplacement() {
    // On disk before it takes the output's name, so a crash never leaves a
    // short file there.
    if (!::FlushFileBuffers(handle_)) throw WriteError();
    if (targetExists_ && system::isOpenForWriting(target_)) throw CreateError(name_);
    // Given the output's look while still marked for deletion, so that a
    // program killed meanwhile leaves nothing; where the file system takes
    // no change to a file so marked, once it is unmarked.
    const bool looks = takeLook();
    // From here until the rename, a program killed leaves the temporary:
    // the next save in this folder removes it.
    if (!system::keepPastClose(handle_, true)) throw CreateError(name_);
    if (!(looks || takeLook()) || !system::renameOnto(handle_, target_)) {
        system::keepPastClose(handle_, false);
        throw CreateError(name_);
    }
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    ::CloseHandle(handle);
}

bool AtomicSave::takeLook() {
    // The one of the file it replaces, or that of any new file (not hidden,
    // as the temporary was).
    if (targetExists_) return system::takeIdentityOf(target_, targetAttributes_ & kSettableAttributes, handle_);
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return ::SetFileInformationByHandle(handle_, FileBasicInfo, &basic, sizeof basic) != 0;
}

}  // namespace orbelin
