#include "atomic_save.hpp"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <random>

#include "in_place.hpp"
#include "file_system.hpp"
#include "input_file.hpp"
#include "orbelin/errors.hpp"
#include "wide_path.hpp"

namespace orbelin {

namespace {

// Short, so any name the file system accepts for the output can be saved.
std::wstring temporaryNameIn(const std::wstring& folder) {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::wstring name = folder;
    if (name.back() != L'\\') name += L'\\';
    name += L".orbelin-";
    for (int i = 0; i < 8; ++i) name += kLetters[random() % (std::size(kLetters) - 1)];
    return system::longForm(name);
}


bool isNameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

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
    HANDLE existing = ::CreateFileW(target_.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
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
    // replaced (and that we may not replace).
    existing = ::CreateFileW(target_.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) throw CreateError(name_);
    ::CloseHandle(existing);
}

void AtomicSave::openForRewrite(const FileIdentity& inspected) {
    // Through the name, so the link is followed as for any program; sharing
    // reading only, so nobody else writes it until we are done, and a
    // program writing it now refuses us.
    output_ = ::CreateFileW(target_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output_ == INVALID_HANDLE_VALUE) throw CreateError(name_);
    const FileIdentity opened = system::identityOf(output_);
    // Swapped since it was looked at: start again rather than guess.
    if (!opened.known || opened.device != inspected.device || opened.inode != inspected.inode) {
        throw CreateError(name_);
    }
}

void* AtomicSave::openTemporary(std::wstring& name) {
    // Deleted by the system when its handle closes, which a killed program's
    // handles do too; hidden meanwhile from folder listings.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryNameIn(folder_);
        HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return handle;
        if (!isNameTaken(::GetLastError())) break;
    }
    throw CreateError(name_);
}

AtomicSave::~AtomicSave() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    if (output_ != INVALID_HANDLE_VALUE) ::CloseHandle(output_);
    if (!kept_.empty()) ::DeleteFileW(kept_.c_str());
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
    // The new file looks like the one it replaces, or like any new file.
    FILE_BASIC_INFO basic{};
    const DWORD attributes = targetExists_ ? targetAttributes_ & kSettableAttributes : 0;
    basic.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(handle_, FileBasicInfo, &basic, sizeof basic)) throw CreateError(name_);
    // A second name that outlives the handle; the first goes with it.
    for (int attempt = 0; attempt < 100 && kept_.empty(); ++attempt) {
        std::wstring name = temporaryNameIn(folder_);
        if (system::addHardLink(name, temporary_)) {
            kept_ = std::move(name);
        } else if (!isNameTaken(::GetLastError())) {
            break;
        }
    }
    // File systems without hard links (FAT, exFAT: most USB sticks) get a
    // copy under the second name instead.
    if (kept_.empty()) copyToNamedFile(basic.FileAttributes);
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle)) throw WriteError();
    putInPlace(kept_);
    kept_.clear();
}

void AtomicSave::copyToNamedFile(unsigned long attributes) {
    HANDLE copy = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && copy == INVALID_HANDLE_VALUE; ++attempt) {
        std::wstring name = temporaryNameIn(folder_);
        copy = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        if (copy != INVALID_HANDLE_VALUE) {
            kept_ = std::move(name);
        } else if (!isNameTaken(::GetLastError())) {
            throw CreateError(name_);
        }
    }
    if (copy == INVALID_HANDLE_VALUE) throw CreateError(name_);
    bool copied = ::SetFilePointerEx(handle_, LARGE_INTEGER{}, nullptr, FILE_BEGIN) != 0;
    static constexpr DWORD kBlock = DWORD{1} << 20;
    const std::unique_ptr<char[]> block(new char[kBlock]);
    for (DWORD got = 0; copied; ) {
        copied = ::ReadFile(handle_, block.get(), kBlock, &got, nullptr) != 0;
        if (!copied || got == 0) break;
        DWORD put = 0;
        copied = ::WriteFile(copy, block.get(), got, &put, nullptr) != 0 && put == got;
    }
    copied = copied && ::FlushFileBuffers(copy);
    if (!::CloseHandle(copy) || !copied) throw WriteError();
}

void AtomicSave::putInPlace(const std::wstring& named) {
    const auto moveInPlace = [&] {
        return ::MoveFileExW(named.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    };
    if (targetExists_) {
        // Keeps the replaced file's attributes, access rights and creation time.
        if (::ReplaceFileW(target_.c_str(), named.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                           nullptr)) {
            return;
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
            // The old file was removed but the new one not moved in: the new
            // one is now the only copy. If a move fails too, it stays under
            // its temporary name rather than being deleted.
            if (moveInPlace()) return;
            kept_.clear();
            throw CreateError(name_);
        }
        // Any other failure left the old file as it was; only one that is
        // gone meanwhile is still replaced, by a move.
        if (error != ERROR_FILE_NOT_FOUND) throw CreateError(name_);
    }
    if (!moveInPlace()) throw CreateError(name_);
}

}  // namespace orbelin
