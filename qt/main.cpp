// Orbelin: cleans the timing codes off the lines of a subtitle file.
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "application.hpp"
#include "close_key.hpp"
#include "desktop_integration.hpp"
#include "torbl.hpp"
#include "x11_display.hpp"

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

}  // namespace

int main(int /*argc*/, char** argv) {
    preferX11();
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        std::fputs("orbelin: no display found (DISPLAY is not set); scripts/run.sh can start one you reach by VNC.\n",
                   stderr);
        return 1;
    }
    // Without an X server Qt would abort; a Wayland session alone cannot
    // host a window that places itself.
    if (!isSet("DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "orbelin: the Wayland session \"%s\" has no X server (XWayland): DISPLAY is not set.\n",
                     std::getenv("WAYLAND_DISPLAY"));
        return 1;
    }
    // Qt aborts when it cannot reach the X server; say so plainly instead.
    if (onX11() && !widgets::x11::displayOpens()) {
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
