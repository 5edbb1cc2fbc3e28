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

    // The program file's name without its folder and without everything
    // from its first dot, first letter upper case and the rest lower case.
    [[nodiscard]] QString title() const { return title_; }
    static QString titleFromProgramPath(const QString& programPath);

    // Reports an exception that escaped an event handler with the standard
    // error box; EAbort passes silently. The program goes on.
    void handleException(std::exception_ptr error);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QString title_;
};

// The running application object, or nullptr before it exists.
TApplication* application();

// Runs `handler` as an event handler: whatever it throws is reported by the
// application and stops there. Returns false if it threw.
template <class Handler>
bool dispatchEvent(Handler&& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        if (TApplication* app = application()) app->handleException(std::current_exception());
        return false;
    }
}

// The text the standard error box shows for `message`: a period is appended
// unless the message already ends in a character whose code is at most that
// of the period.
QString errorBoxText(const QString& message);

}  // namespace widgets
