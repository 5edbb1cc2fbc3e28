#pragma once
// Files for the Windows tests, made and read with the wide calls directly,
// so that what the core does is checked against the system, not against
// itself. Every test folder has a non-ASCII name, so every path the core
// is given needs the wide calls.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orbelin::testing::windows {

inline std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), units);
    return text;
}

inline std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                            nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), bytes, nullptr,
                          nullptr);
    return out;
}

// The long form, which every call below takes at any length.
inline std::wstring longPath(const std::string& path) {
    const std::wstring w = wide(path);
    return w.rfind(L"\\\\?\\", 0) == 0 ? w : L"\\\\?\\" + w;
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    HANDLE file = ::CreateFileW(longPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
    DWORD put = 0;
    const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                    put == bytes.size();
    ::CloseHandle(file);
    if (!ok) throw std::runtime_error("cannot write " + path);
}

inline std::string readBytes(const std::string& path) {
    HANDLE file = ::CreateFileW(longPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char block[65536];
    DWORD got = 0;
    while (::ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
    ::CloseHandle(file);
    return bytes;
}

inline DWORD attributesOf(const std::string& path) { return ::GetFileAttributesW(longPath(path).c_str()); }

// The access rights (DACL) of the file at `path`, the name's own, in the
// system's text form; "<unknown>" if they cannot be read.
inline std::string rightsOf(const std::string& path) {
    HANDLE file = ::CreateFileW(longPath(path).c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<unknown>";
    PSECURITY_DESCRIPTOR rights = nullptr;
    const DWORD read = ::GetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                                         nullptr, &rights);
    ::CloseHandle(file);
    if (read != ERROR_SUCCESS) return "<unknown>";
    wchar_t* text = nullptr;
    const bool told = ::ConvertSecurityDescriptorToStringSecurityDescriptorW(rights, SDDL_REVISION_1,
                                                                             DACL_SECURITY_INFORMATION, &text, nullptr);
    ::LocalFree(rights);
    if (!told) return "<unknown>";
    const std::string result = utf8(text);
    ::LocalFree(text);
    return result;
}

// Names in a folder, hidden ones included, as UTF-8.
inline std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((longPath(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(utf8(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

inline void removeTree(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(child);
            } else {
                ::DeleteFileW(child.c_str());
            }
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(path.c_str());
}

// A fresh folder in the temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
        path_ = utf8(std::wstring(temp, length)) + "orbelin-test-\xC8\x99" + std::to_string(::GetCurrentProcessId()) +
                "-" + std::to_string(counter()++);
        if (!::CreateDirectoryW(longPath(path_).c_str(), nullptr)) throw std::runtime_error("cannot create " + path_);
    }
    ~TempFolder() { removeTree(longPath(path_)); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string file(const std::string& name) const { return path_ + "\\" + name; }
    [[nodiscard]] std::vector<std::string> entries() const { return entriesOf(path_); }

private:
    static int& counter() {
        static int next = 0;
        return next;
    }
    std::string path_;  // UTF-8, backslashes, no long-form prefix
};

// A named pipe whose server writes nothing: a reader would wait forever.
// Should a reader get in anyway, the server hangs up after a few seconds,
// so that a test of it fails instead of hanging.
class SilentPipe {
public:
    SilentPipe()
        : name_("\\\\.\\pipe\\orbelin-test-" + std::to_string(::GetCurrentProcessId())),
          server_(::CreateNamedPipeW(wide(name_).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096, 4096, 0,
                                     nullptr)),
          done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          watchdog_([this] {
              if (::WaitForSingleObject(done_, 5000) == WAIT_TIMEOUT) ::DisconnectNamedPipe(server_);
          }) {}
    ~SilentPipe() {
        ::SetEvent(done_);
        watchdog_.join();
        ::CloseHandle(server_);
        ::CloseHandle(done_);
    }
    SilentPipe(const SilentPipe&) = delete;
    SilentPipe& operator=(const SilentPipe&) = delete;
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] bool isOpen() const { return server_ != INVALID_HANDLE_VALUE; }

private:
    std::string name_;
    HANDLE server_;
    HANDLE done_;
    std::thread watchdog_;
};

}  // namespace orbelin::testing::windows
