// Test helper: starts saving the file named by its first argument, writes
// part of it, signals the event named by its second, and waits to be
// killed. Its arguments come from the wide command line, as paths and
// event names may hold any character.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "atomic_save.hpp"

int main() {
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (args == nullptr || count != 3) return 2;
    const std::wstring out = args[1];
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, out.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string path(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, out.c_str(), -1, path.data(), bytes, nullptr, nullptr);
    path.pop_back();
    orbelin::AtomicSave save(path, {});
    save.write("part of the new output", 22);
    const HANDLE started = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, args[2]);
    if (started == nullptr || !::SetEvent(started)) return 3;
    ::Sleep(INFINITE);
}
