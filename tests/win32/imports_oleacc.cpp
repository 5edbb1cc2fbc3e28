// The planting test's helper. Run plainly it is the control: it imports
// oleacc.dll the ordinary way, so a planted copy beside it loads (if not,
// the test could not see planting at all). Run as "ask" it is a screen
// reader: it asks every window for its accessible object, so that a
// program answering loads oleacc.dll then, if it has not already, and
// creates the file named next once every window has answered.
#include <windows.h>

#include <oleacc.h>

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
    if (argc > 2 && std::strcmp(argv[1], "ask") == 0) {
        ::EnumWindows(ask, 0);
        HANDLE done = ::CreateFileA(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (done != INVALID_HANDLE_VALUE) ::CloseHandle(done);
        return 0;
    }
    void* object = nullptr;
    return AccessibleObjectFromWindow(nullptr, DWORD(OBJID_CLIENT), IID_IUnknown, &object) == S_OK ? 1 : 0;
}
