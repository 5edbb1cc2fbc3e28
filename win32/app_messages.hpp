#pragma once
// The program's own window messages. All are numbered here, so that no two
// share a number even where one window could receive both.
#include "win32.hpp"

namespace widgets {

enum AppMessage : UINT {
    // To the application's window: pass the activation and the keyboard on
    // to the window it owns.
    kPassActivation = WM_APP + 1,
    // To a list: a paint found a wider line, so the scroll bar grows.
    kWidenExtent,
    // To the line editor: the program waits for input again, so the last
    // piece cut goes to the system clipboard.
    kPublishCut,
};

}  // namespace widgets
