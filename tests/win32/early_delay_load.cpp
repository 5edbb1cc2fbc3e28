// A program linked as orbelin.exe is, with the Win32 front end's delay-load
// hook, whose first call into a delay-loaded DLL (version.dll) comes from a
// static constructor, before main and before anything limited the DLL
// search. Beside a planted version.dll it must still take System32's.
#include <windows.h>

namespace {

const DWORD kEarlyCall = [] {
    DWORD ignored = 0;
    return ::GetFileVersionInfoSizeW(L"kernel32.dll", &ignored);
}();

}  // namespace

int main() { return kEarlyCall != 0 ? 0 : 1; }
