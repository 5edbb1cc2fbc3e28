// The hook MinGW's delay-load helper calls before it loads a delay-imported
// DLL (every system DLL but kernel32 and the C runtime, see CMakeLists.txt):
// the DLL is taken from System32, never from the program's folder. Its
// default would be a plain LoadLibrary, which, before the program has
// limited the search (a call from a static constructor), looks beside the
// program first.
#include "system_dll.hpp"

#include <delayimp.h>

namespace {

FARPROC WINAPI beforeDelayLoadStep(unsigned step, PDelayLoadInfo info) {
    if (step != dliNotePreLoadLibrary) return nullptr;  // the helper goes on as usual
    // What the DLL loads in turn, now or later, comes from System32 too.
    widgets::system_dll::searchSystem32Only();
    // Through void*: the helper takes the module back as a FARPROC.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(widgets::system_dll::loadFromSystem32(info->szDll)));
}

}  // namespace

extern "C" {
PfnDliHook __pfnDliNotifyHook2 = beforeDelayLoadStep;
}
