#pragma once
// The application: its title, the window that carries the program's
// taskbar button, the message loop, and the one place where exceptions that
// escape event handlers are reported.
#include <exception>
#include <string>


struct HWND__;
typedef HWND__* HWND;

namespace widgets {

// What the application needs of its main window: its handle, to give it
// the keyboard and its dialog keys, and to be shown once at the start.
class MainWindow {
public:
    [[nodiscard]] virtual HWND handle() const noexcept = 0;
    virtual void show(int showCommand) = 0;

protected:
    ~MainWindow() = default;
};

class TApplication {
public:
    // The title, taken from the program file's path (components::programTitle).
    static std::string titleFromProgramPath(const std::wstring& programPath);

    // The hidden owner of every form: its taskbar button shows the title
    // and the main icon, never a form's caption.
    [[nodiscard]] HWND handle();

    // Shows `mainForm` as the program's start asked (maximized, say) and runs
    // the message loop until it closes; returns the exit code.
    int run(MainWindow& mainForm, int showCommand);
    [[nodiscard]] MainWindow* mainForm() const noexcept { return mainForm_; }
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
    MainWindow* mainForm_ = nullptr;
};

TApplication& application();

}  // namespace widgets
