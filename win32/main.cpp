// Orbelin: cleans the timing codes off the lines of a subtitle file.
#include "win32.hpp"

#include <commctrl.h>

#include "application.hpp"
#include "system_dll.hpp"
#include "torbl.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    // None from the program's folder, for whatever loads a DLL from here on
    // (the common controls load others by name). The delay-load hook does
    // the same for calls that come earlier.
    widgets::system_dll::searchSystem32Only();

    // The system's controls in their current look (the manifest asks for v6).
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    TORBL form;
    ORBL = &form;
    widgets::application().run(form, showCommand);
    ORBL = nullptr;
    return 0;
}
