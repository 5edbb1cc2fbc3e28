#pragma once
// DLLs that are not among Windows' KnownDLLs, taken from System32 only.
//
// A DLL a program imports is looked for in the program's own folder first,
// unless it is a KnownDLL; so one planted beside orbelin.exe (in Downloads,
// say) would run inside it. The import table therefore holds KnownDLLs only
// (and COMCTL32, which the manifest redirects to the system's side-by-side
// copy); what else the program needs is loaded here, from System32.
#include "win32.hpp"

#include <oleacc.h>

namespace widgets::system_dll {

// Every later LoadLibrary, the system's own included (the open dialog loads
// shell extensions by name), searches System32 only. The program's first step.
void searchSystem32Only();

// oleacc.dll's functions, loaded on first use; without oleacc they answer
// as if no accessible object existed.
LRESULT lresultFromObject(REFIID iid, WPARAM wParam, LPUNKNOWN object);
HRESULT accessibleObjectFromWindow(HWND window, DWORD objectId, REFIID iid, void** object);

}  // namespace widgets::system_dll
