#include "old_file.hpp"

#include <windows.h>

#include <aclapi.h>

namespace orbelin::system {

namespace {

// The attributes a new file may be given through its handle; the read-only
// one is left out, since a read-only output is refused.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                                      FILE_ATTRIBUTE_TEMPORARY;

struct Standing {
    bool known = false;  // false: it could not be told, and nothing else is true
    bool mayWrite = false;
    bool owns = false;
};

// What the rights `rights` let this process's user do with the file, as
// the system itself decides on an open for writing, and whether the user
// owns it.
Standing standingIn(PSECURITY_DESCRIPTOR rights) {
    HANDLE process = nullptr;
    HANDLE token = nullptr;  // AccessCheck takes an impersonation token only
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process)) return {};
    const bool duplicated = ::DuplicateToken(process, SecurityIdentification, &token);
    ::CloseHandle(process);
    if (!duplicated) return {};
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    PRIVILEGE_SET privileges{};
    DWORD size = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    alignas(TOKEN_USER) unsigned char user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    Standing standing;
    standing.known = ::AccessCheck(rights, token, FILE_WRITE_DATA, &mapping, &privileges, &size, &granted, &allowed);
    standing.mayWrite = standing.known && allowed;
    standing.owns = standing.known && ::GetTokenInformation(token, TokenUser, user, sizeof user, &size) &&
                    ::GetSecurityDescriptorOwner(rights, &owner, &defaulted) && owner != nullptr &&
                    ::EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user)->User.Sid);
    ::CloseHandle(token);
    return standing;
}

}  // namespace

OldFile::OldFile(const std::wstring& path, const FileIdentity& input) {
    if (path.rfind(L"\\\\.\\", 0) == 0) return;  // \\.\NUL, \\.\COM1, \\.\pipe\...
    // The name's own entry, the link itself where it is one; asking no
    // access to the bytes, which no other program's sharing refuses.
    HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A missing folder, no access, a folder (not opened as one): refused.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND) kind_ = Kind::Missing;
        return;
    }
    if (lookAt(file, input)) kind_ = Kind::File;
    ::CloseHandle(file);
}

OldFile::~OldFile() {
    if (rights_ != nullptr) ::LocalFree(rights_);
}

bool OldFile::lookAt(void* file, const FileIdentity& input) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info)) return false;
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) return false;
    const std::uint64_t index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    if (input.known && input.device == info.dwVolumeSerialNumber && input.inode == index) return false;
    PSECURITY_DESCRIPTOR rights = nullptr;
    const DWORD read = ::GetSecurityInfo(
        file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
        nullptr, nullptr, nullptr, nullptr, &rights);
    // FAT and exFAT keep no rights and no owner: the read-only attribute
    // decides, and nothing is carried.
    if (read == ERROR_NOT_SUPPORTED || read == ERROR_INVALID_FUNCTION) return true;
    if (read != ERROR_SUCCESS) return false;
    const Standing standing = standingIn(rights);
    // A link's own look is not a file's: the new file takes none of it.
    if (standing.mayWrite && standing.owns && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        attributes_ = info.dwFileAttributes & kSettableAttributes;
        rights_ = rights;
    } else {
        ::LocalFree(rights);
    }
    return standing.mayWrite;
}

bool OldFile::giveLookTo(void* file) const {
    PACL dacl = nullptr;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (rights_ != nullptr && ::GetSecurityDescriptorDacl(rights_, &present, &dacl, &defaulted) && dacl != nullptr &&
        ::GetSecurityDescriptorControl(rights_, &control, &revision)) {
        // Inherited entries are made again from the folder, which is the
        // same one; the old file's own entries are copied.
        const SECURITY_INFORMATION what =
            DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                            : UNPROTECTED_DACL_SECURITY_INFORMATION);
        if (::SetSecurityInfo(file, SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr) != ERROR_SUCCESS) {
            return false;
        }
    }
    // Not hidden, as the temporary was, unless the old file was.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = attributes_ != 0 ? attributes_ : FILE_ATTRIBUTE_NORMAL;
    return ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != 0;
}

}  // namespace orbelin::system
