/*
 * Turns exceptions that escape event handlers into an error box, so they do not unwind into Qt's
 * event loop. Both notify and components::reportHandlerError lead to handleException, which
 * captions the box with the title the constructor derived from the program path. The latter drops
 * the error when no TApplication exists.
 */
#include "application.hpp"

#include "dialog_seam.hpp"
#include "components/error_box.hpp"
#include "components/event_handlers.hpp"
#include "components/program_title.hpp"

namespace widgets {

// Qt keeps referring to argc and argv, so both must outlive this object; with argc 0 the title
// comes from an empty path.
TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), title_(titleFromProgramPath(QString::fromLocal8Bit(argc > 0 ? argv[0] : ""))) {
    setApplicationName(title_);
    setApplicationDisplayName(QString());  // the window caption alone names the window
}

QString TApplication::titleFromProgramPath(const QString& programPath) {
    const auto upper = [](const std::u16string& text) { return QString::fromStdU16String(text).toUpper().toStdU16String(); };
    const auto lower = [](const std::u16string& text) { return QString::fromStdU16String(text).toLower().toStdU16String(); };
    return QString::fromStdU16String(components::programTitle(programPath.toStdU16String(), upper, lower));
}

TApplication* application() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

void TApplication::handleException(std::exception_ptr error) {
    if (const auto text = components::errorBoxText(error)) DialogSeam::showError(title_, QString::fromLocal8Bit(*text));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
        // False tells the sender that the event was not handled.
        return false;
    }
}

}  // namespace widgets

void components::reportHandlerError(std::exception_ptr error) {
    if (widgets::TApplication* app = widgets::application()) app->handleException(error);
}
