// The planting test's helper, in two parts.
//
//   plant_control.exe load NAME   the control: loads the DLL NAME the plain
//                                 way, as a program that takes no care does,
//                                 so a plant beside it loads (if not, the test
//                                 could not see that plant at all)
//   plant_control.exe ask DONE    a screen reader: asks every window for its
//                                 accessible object, so that a program
//                                 answering loads oleacc.dll then, if it has
//                                 not already; creates the file DONE once
//                                 every window has answered
#include <windows.h>

#include <cstring>

namespace {

BOOL CALLBACK ask(HWND window, LPARAM) {
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(window, WM_GETOBJECT, 0, OBJID_CLIENT, SMTO_ABORTIFHUNG, 2000, &answer);
    ::EnumChildWindows(window, ask, 0);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "load") == 0) return ::LoadLibraryA(argv[2]) != nullptr ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "ask") == 0) {
        ::EnumWindows(ask, 0);
        HANDLE done = ::CreateFileA(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (done != INVALID_HANDLE_VALUE) ::CloseHandle(done);
        return 0;
    }
    return 2;
}
