// Test helper: another program holding a file, as a virus scanner or an
// indexer does. Arguments: PATH EVENT ACCESS SHARING MS. Opens PATH with
// the access and sharing given (numbers, as CreateFileW takes them),
// signals the event named EVENT, holds the file MS milliseconds and lets
// go. Exits with 0, or with the error that refused its open. Its arguments
// come from the wide command line, as paths may hold any character.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>

int main() {
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (args == nullptr || count != 6) return 2;
    const DWORD access = std::wcstoul(args[3], nullptr, 0);
    const DWORD sharing = std::wcstoul(args[4], nullptr, 0);
    const DWORD holdFor = std::wcstoul(args[5], nullptr, 0);
    HANDLE file = ::CreateFileW(args[1], access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
    const HANDLE holding = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, args[2]);
    if (holding == nullptr || !::SetEvent(holding)) return 3;
    ::Sleep(holdFor);
    ::CloseHandle(file);
    return 0;
}
