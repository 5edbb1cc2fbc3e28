// The program's stack protector (win32/stack_protector.cpp), linked into a
// program of its own: the guard is seeded at start, differently in each
// process, and a checked copy past a buffer's end ends the process at once
// with STATUS_STACK_BUFFER_OVERRUN. Run without arguments it starts itself
// as each case and reads the exit code; exits 0 when all hold.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

extern "C" void* __stack_chk_guard;

namespace {

// A copy whose length the compiler cannot see, so _FORTIFY_SOURCE checks
// it at run time against the buffer's size.
__attribute__((noinline)) int copyInto8(const char* text) {
    char buffer[8];
    std::strcpy(buffer, text);
    return buffer[0];
}

// Starts this program with ARGUMENT; returns its exit code and what it wrote.
DWORD runSelf(const wchar_t* argument, std::string& output) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" " + argument;
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    CreatePipe(&read, &write, &inherit, 0);
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = write;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        return 0xFFFFFFFF;
    }
    CloseHandle(write);
    char chunk[256];
    DWORD got = 0;
    while (ReadFile(read, chunk, sizeof(chunk), &got, nullptr) && got) output.append(chunk, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(read);
    return code;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"guard") == 0) {
        std::printf("%p", __stack_chk_guard);
        return copyInto8("short");
    }
    if (argc == 2 && std::wcscmp(argv[1], L"overrun") == 0) {
        copyInto8(argv[0] ? "far longer than eight bytes" : "");
        std::puts("the overrun went unnoticed");
        return 0;
    }
    int failures = 0;
    std::string first, second, overrun;
    const DWORD firstCode = runSelf(L"guard", first), secondCode = runSelf(L"guard", second);
    if (firstCode != 's' || secondCode != 's') {
        std::printf("FAIL: a copy that fits ended with %#lx and %#lx\n", firstCode, secondCode);
        ++failures;
    }
    if (first.empty() || first == std::string("0000000000000000") || first == second) {
        std::printf("FAIL: the stack guards of two runs are %s and %s: not seeded at random\n", first.c_str(),
                    second.c_str());
        ++failures;
    }
    const DWORD code = runSelf(L"overrun", overrun);
    if (code != STATUS_STACK_BUFFER_OVERRUN) {
        std::printf("FAIL: a copy past the buffer ended with %#lx, not STATUS_STACK_BUFFER_OVERRUN: %s\n", code,
                    overrun.c_str());
        ++failures;
    }
    if (failures == 0) std::printf("ok: guards %s and %s; an overrun ends with %#lx\n", first.c_str(), second.c_str(), code);
    return failures == 0 ? 0 : 1;
}
