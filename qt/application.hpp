#pragma once
// The application object: its title, and the one place where exceptions
// that escape event handlers are reported.
#include <QApplication>
#include <QString>
#include <exception>

namespace widgets {

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    // The title, taken from the program file's path (components::programTitle);
    // it is also the application's name.
    static QString titleFromProgramPath(const QString& programPath);

    // Reports an exception that escaped an event handler with the standard
    // error box (components::errorBoxText); EAbort passes silently. The
    // program goes on.
    void handleException(std::exception_ptr error);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QString title_;
};

// The running application object, or nullptr before it exists.
TApplication* application();

}  // namespace widgets
