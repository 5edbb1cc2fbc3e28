// Orbelin: cleans the timing codes off the lines of a subtitle file.
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <xcb/xcb.h>

#include "application.hpp"
#include "close_key.hpp"
#include "desktop_integration.hpp"
#include "torbl.hpp"

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Windows are placed by the program itself, which a Wayland session does not
// allow; where an X server is there too (XWayland), the window goes there.
void preferX11() {
    if (isSet("DISPLAY") && !isSet("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "xcb", 1);
}

bool onX11() {
    const std::string_view platform = isSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    return platform == "xcb" || platform.starts_with("xcb:");
}

// Qt aborts when it cannot reach the X server; say so plainly instead.
bool x11DisplayOpens() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opens = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return opens;
}

}  // namespace

int main(int /*argc*/, char** argv) {
    preferX11();
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        std::fputs("orbelin: no display found (DISPLAY is not set); scripts/run.sh can start one you reach by VNC.\n",
                   stderr);
        return 1;
    }
    if (onX11() && !x11DisplayOpens()) {
        std::fprintf(stderr, "orbelin: cannot open the X display \"%s\".\n", isSet("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    // The program takes no command line: Qt's own options do not reach Qt.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    widgets::TApplication application(qtArgc, qtArgv);
    installQtTranslations(application);
    application.setWindowIcon(programIcon());
    application.setDesktopFileName(QStringLiteral("orbelin"));
    widgets::CloseKey closeKey;
    application.installEventFilter(&closeKey);

    TORBL form;
    ORBL = &form;
    form.show();
    application.exec();
    ORBL = nullptr;
    return 0;
}
