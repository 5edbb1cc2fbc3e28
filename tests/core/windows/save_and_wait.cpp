// Test helper: starts saving the file named by its first argument, writes
// part of it, signals the event named by its second, and waits to be
// killed. With a third argument, "loop", it saves instead over and over,
// 256 KiB of 'a' and 200 KiB of 'b' in turn, signalling once it has
// begun, until it is killed. Its arguments come from the wide command line,
// as paths and event names may hold any character.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "atomic_save.hpp"
#include "orbelin/errors.hpp"

namespace {

void saveOverAndOver(const std::string& path) {
    const std::string contents[] = {std::string(256 << 10, 'a'), std::string(200 << 10, 'b')};
    for (int round = 0;; ++round) {
        try {
            orbelin::AtomicSave save(path, {});
            const std::string& bytes = contents[round % 2];
            save.write(bytes.data(), bytes.size());
            save.commit();
        } catch (const std::exception&) {
            // Refused while another program held the output: try again.
        }
    }
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (args == nullptr || (count != 3 && count != 4)) return 2;
    const std::wstring out = args[1];
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, out.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string path(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, out.c_str(), -1, path.data(), bytes, nullptr, nullptr);
    path.pop_back();
    const HANDLE started = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, args[2]);
    if (count == 4) {
        if (started == nullptr || !::SetEvent(started)) return 3;
        saveOverAndOver(path);
    }
    orbelin::AtomicSave save(path, {});
    save.write("part of the new output", 22);
    if (started == nullptr || !::SetEvent(started)) return 3;
    ::Sleep(INFINITE);
}
