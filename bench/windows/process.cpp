#include "../process.hpp"

#include <windows.h>
#include <psapi.h>

// The C runtime's own parser of the wide command line (msvcrt exports it;
// its startup code calls it for wmain). CommandLineToArgvW would do as
// well, but it lives in shell32, whose load alone costs a small file's run
// as much again under Wine.
namespace {
struct StartupInfo {
    int newMode;
};
}  // namespace
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expandWildcards,
                              StartupInfo* startup);

namespace orbelin::bench {

long minorFaults() {
    PROCESS_MEMORY_COUNTERS counters{};
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return static_cast<long>(counters.PageFaultCount);
}

// argv holds the names in the ANSI code page, which cannot spell every
// name; the wide command line can.
std::vector<std::string> programArguments(int, char**) {
    int count = 0;
    wchar_t** wide = nullptr;
    wchar_t** environment = nullptr;
    StartupInfo startup{0};
    if (::__wgetmainargs(&count, &wide, &environment, 0, &startup) < 0) wide = nullptr;
    std::vector<std::string> arguments;
    for (int i = 0; wide != nullptr && i < count; ++i) {
        const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(bytes > 0 ? static_cast<std::size_t>(bytes) : 1, '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), bytes, nullptr, nullptr);
        argument.resize(argument.size() - 1);  // the terminating NUL
        arguments.push_back(std::move(argument));
    }
    return arguments;  // the runtime owns the array
}

}  // namespace orbelin::bench
