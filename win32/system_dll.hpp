#pragma once
// System DLLs, taken from System32 only.
//
// A DLL loaded by name is looked for in the program's own folder first,
// unless it is one of Windows' KnownDLLs; so one planted beside orbelin.exe
// (in Downloads, say) would run inside it, and so would one planted under
// the name of a DLL that a system DLL loads in turn. The import table
// therefore names only kernel32 and the C runtime; every other system DLL
// is loaded through loadFromSystem32, by the delay-load hook
// (delay_load_hook.cpp) or here (oleacc).
#include "win32.hpp"

#include <oleacc.h>

namespace widgets::system_dll {

// Every later LoadLibrary, the system's own included (the open dialog loads
// shell extensions by name, the common controls load uxtheme), searches
// System32 only. The program's first step, and again before each delay load,
// which may come earlier (a static constructor's call).
void searchSystem32Only();

// The system DLL NAME ("user32.dll"), from System32, with its own
// dependencies from there too; nullptr when it cannot be loaded.
HMODULE loadFromSystem32(const char* name);

// oleacc.dll's functions, loaded on first use; without oleacc they answer
// as if no accessible object existed.
LRESULT lresultFromObject(REFIID iid, WPARAM wParam, LPUNKNOWN object);
HRESULT accessibleObjectFromWindow(HWND window, DWORD objectId, REFIID iid, void** object);

}  // namespace widgets::system_dll
