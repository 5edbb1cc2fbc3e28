#pragma once
// The application: its title, the window that carries the program's
// taskbar button, the message loop, and the one place where exceptions that
// escape event handlers are reported.
#include <exception>
#include <string>

#include "components.hpp"

struct HWND__;
typedef HWND__* HWND;

namespace widgets {

class TForm;

class TApplication {
public:
    // The program file's name without its folder and without everything
    // from its first dot, first letter upper case and the rest lower case.
    [[nodiscard]] const std::string& title() const noexcept { return title_; }
    static std::string titleFromProgramPath(const std::wstring& programPath);

    // The hidden owner of every form: its taskbar button shows the title
    // and the main icon, never a form's caption.
    [[nodiscard]] HWND handle();

    // Shows `mainForm` as the program's start asked (maximized, say) and runs
    // the message loop until it closes; returns the exit code.
    int run(TForm& mainForm, int showCommand);
    [[nodiscard]] TForm* mainForm() const noexcept { return mainForm_; }
    void mainFormClosed();

    // Reports an exception that escaped an event handler with the standard
    // error box; EAbort passes silently. The program goes on.
    void handleException(std::exception_ptr error);

private:
    friend TApplication& application();
    TApplication();

    std::string title_;
    HWND handle_ = nullptr;
    TForm* mainForm_ = nullptr;
};

TApplication& application();

// Runs `handler` as an event handler: whatever it throws is reported by the
// application and stops there. Returns false if it threw.
template <class Handler>
bool dispatchEvent(Handler&& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        application().handleException(std::current_exception());
        return false;
    }
}

// The text the standard error box shows for `message`: a period is appended
// unless the message already ends in a character whose code is at most that
// of the period.
std::string errorBoxText(const std::string& message);

}  // namespace widgets
