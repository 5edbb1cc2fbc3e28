#include "application.hpp"

#include <QFileInfo>

#include "dialog_seam.hpp"
#include "components.hpp"

namespace widgets {

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), title_(titleFromProgramPath(QString::fromLocal8Bit(argc > 0 ? argv[0] : ""))) {
    setApplicationName(title_);
    setApplicationDisplayName(QString());  // the window caption alone names the window
}

QString TApplication::titleFromProgramPath(const QString& programPath) {
    QString name = QFileInfo(programPath).fileName();
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    if (name.isEmpty()) return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

TApplication* application() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

QString errorBoxText(const QString& message) {
    if (message.isEmpty() || message.back().unicode() <= u'.') return message;
    return message + QLatin1Char('.');
}

void TApplication::handleException(std::exception_ptr error) {
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    DialogSeam::showError(title_, errorBoxText(message));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
        return false;
    }
}

}  // namespace widgets
