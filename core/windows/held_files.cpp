#include "held_files.hpp"

#include <windows.h>

namespace orbelin::system {

bool retryWhileHeld(const std::function<Attempt()>& attempt) {
    const ULONGLONG until = ::GetTickCount64() + kHeldFileWaitMs;
    for (;;) {
        const Attempt result = attempt();
        if (result == Attempt::Done) return true;
        const DWORD error = ::GetLastError();
        if (result == Attempt::Failed || ::GetTickCount64() >= until) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(kHeldFileLookEveryMs);
    }
}

void* openExisting(const std::wstring& path, unsigned long access, unsigned long sharing, unsigned long flags) {
    HANDLE file = INVALID_HANDLE_VALUE;
    retryWhileHeld([&] {
        file = ::CreateFileW(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, flags, nullptr);
        if (file != INVALID_HANDLE_VALUE) return Attempt::Done;
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? Attempt::Held : Attempt::Failed;
    });
    return file;
}

}  // namespace orbelin::system
