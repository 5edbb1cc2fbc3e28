/*
 * Probes for an X server with a throwaway connection.
 */
#include "x11_display.hpp"

#include <xcb/xcb.h>

namespace widgets::x11 {

bool displayOpens() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opens = !xcb_connection_has_error(connection);
    // Needed even after a failed connect, which still returns an object.
    xcb_disconnect(connection);
    return opens;
}

}  // namespace widgets::x11
