#pragma once
// From the moment a file is chosen until its lines are loaded the thread is
// busy and takes no input. Meanwhile the window shows what it is: drawn
// whole (the gauge at 0%), not what the dialog left on the screen, and
// Start looking disabled, as it will be once the file has loaded. Only the
// look: a load that fails leaves Start enabled, and looking so again.
namespace components {

template <class Form, class Button>
class LoadingLook {
public:
    LoadingLook(Form& form, Button& start) : start_(start) {
        start_.setShownDisabled(true);
        form.repaint();
    }
    ~LoadingLook() { start_.setShownDisabled(false); }
    LoadingLook(const LoadingLook&) = delete;
    LoadingLook& operator=(const LoadingLook&) = delete;

private:
    Button& start_;
};

}  // namespace components
