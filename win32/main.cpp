// Orbelin: cleans the timing codes off the lines of a subtitle file.
#include "win32.hpp"

#include <commctrl.h>

#include "application.hpp"
#include "system_dll.hpp"
#include "torbl.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    // Before anything loads a DLL: none from the program's folder.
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
