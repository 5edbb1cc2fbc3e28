#pragma once
// Starts one of the tests' helper programs (beside the test program) as
// another process: `helper.exe "PATH" EVENT ARGS...`. The helper signals
// the event once it is doing what it was started for; the process is ended
// when this object goes, if it has not ended itself.
#include <windows.h>

#include <string>

#include "windows_files.hpp"

namespace orbelin::testing::windows {

class HelperProcess {
public:
    HelperProcess(const std::wstring& helper, const std::string& path, const std::wstring& args) {
        wchar_t self[MAX_PATH];
        const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring program(self, length);
        program = program.substr(0, program.find_last_of(L'\\') + 1) + helper;
        static int made = 0;
        const std::wstring eventName = L"orbelin-helper-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                       std::to_wstring(++made);
        ready_ = ::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
        std::wstring commandLine = L"\"" + program + L"\" \"" + wide(path) + L"\" " + eventName;
        if (!args.empty()) commandLine += L" " + args;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_)) {
            process_ = {};
        }
    }
    ~HelperProcess() {
        if (process_.hProcess != nullptr) {
            kill();
            ::CloseHandle(process_.hProcess);
            ::CloseHandle(process_.hThread);
        }
        ::CloseHandle(ready_);
    }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // True once the helper has signalled; false if it ended or never started.
    bool waitUntilReady() {
        if (process_.hProcess == nullptr) return false;
        const HANDLE both[] = {ready_, process_.hProcess};
        return ::WaitForMultipleObjects(2, both, FALSE, 60'000) == WAIT_OBJECT_0;
    }
    // Waits for the helper to end by itself; its exit code.
    DWORD waitForExit() {
        if (process_.hProcess == nullptr) return ~DWORD{0};
        ::WaitForSingleObject(process_.hProcess, 60'000);
        DWORD code = ~DWORD{0};
        ::GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }
    void kill() {
        ::TerminateProcess(process_.hProcess, 1);
        ::WaitForSingleObject(process_.hProcess, INFINITE);
    }

private:
    HANDLE ready_;
    PROCESS_INFORMATION process_{};
};

}  // namespace orbelin::testing::windows
