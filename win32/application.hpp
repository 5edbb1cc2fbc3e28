#pragma once
// The application: its title, the window that carries the program's
// taskbar button, the message loop, and the one place where exceptions that
// escape event handlers are reported.
#include <exception>
#include <string>


struct HWND__;
typedef HWND__* HWND;

namespace widgets {

class TForm;

class TApplication {
public:
    // Taken from the program file's path (components::programTitle).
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
    // error box (components::errorBoxText); EAbort passes silently. The
    // program goes on.
    void handleException(std::exception_ptr error);

private:
    friend TApplication& application();
    TApplication();

    std::string title_;
    HWND handle_ = nullptr;
    TForm* mainForm_ = nullptr;
};

TApplication& application();

}  // namespace widgets
