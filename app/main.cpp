// Orbelin: cleans the timing codes off the lines of a subtitle file.
#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "application.hpp"
#include "torbl.hpp"

namespace {

// Without a display Qt would abort with a terse message; say it plainly.
bool displayAvailable() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fputs("orbelin: no display found (DISPLAY is not set).\n"
                   "To use it from a VNC viewer, start it with QT_QPA_PLATFORM=vnc:port=5900 and connect\n"
                   "the viewer to port 5900 of this machine. That server asks no password: use it only\n"
                   "where nobody else can reach the port.\n",
                   stderr);
        return 1;
    }
    widgets::TApplication application(argc, argv);
    application.setWindowIcon(QIcon(QStringLiteral(":/orbelin.png")));
    application.setDesktopFileName(QStringLiteral("orbelin"));

    TORBL form;
    ORBL = &form;
    form.show();
    application.exec();
    ORBL = nullptr;
    return 0;
}
