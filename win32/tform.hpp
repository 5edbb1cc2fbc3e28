#pragma once
// A top-level form with the real Windows frame. Left, Top and the outer
// Width and Height are those of the whole frame. Its windows are owned by
// the application's window, so the taskbar shows the application, not the
// form.
#include <memory>
#include <string>
#include <vector>

#include "application.hpp"
#include "components/contract.hpp"
#include "dpi.hpp"
#include "notify_event.hpp"
#include "tcontrol.hpp"
#include "win32.hpp"

namespace widgets {

class TForm : public TObject, public ComponentOwner, public MainWindow {
public:
    enum Position { poDesigned, poScreenCenter };
    enum BorderIcon { biSystemMenu = 0x1, biMinimize = 0x2, biMaximize = 0x4 };

    TForm();
    ~TForm() override;

    [[nodiscard]] HWND handle() const noexcept override { return handle_; }

    [[nodiscard]] std::string caption() const;
    void setCaption(const std::string& caption);

    // The window's DPI, to which every size of the design is scaled.
    [[nodiscard]] UINT dpi() const noexcept override { return dpi_; }

    // In screen pixels.
    [[nodiscard]] RECT outerRect() const;
    [[nodiscard]] int left() const { return outerRect().left; }
    [[nodiscard]] int top() const { return outerRect().top; }
    [[nodiscard]] int outerWidth() const { return outerRect().right - outerRect().left; }
    [[nodiscard]] int outerHeight() const { return outerRect().bottom - outerRect().top; }
    // Each takes effect at once, in the design's pixels (96 DPI) scaled to
    // the window's DPI. An outer size keeps its client area in proportion:
    // the frame is the system's own at that DPI, so its growth takes
    // nothing from the client. Where the place asked for would leave part
    // of the window outside its monitor's work area, the window stands as
    // near to it as lies inside; the place asked for is kept, so a later
    // change that fits puts the window exactly there.
    void setLeft(int left);
    void setTop(int top);
    void setOuterWidth(int width);
    void setOuterHeight(int height);

    [[nodiscard]] Position position() const noexcept { return position_; }
    void setPosition(Position position) noexcept { position_ = position; }
    void setBorderIcons(int icons);

    // The form's font, which its controls take; its height in the design's pixels.
    void setFontFamily(const std::string& family);
    void setFontPixelHeight(int pixels);
    [[nodiscard]] HFONT font() const noexcept override { return font_; }

    // Shows the form; the first time it is centred first if its Position
    // says so, and its first control in the tab order takes the focus.
    void show(int showCommand = SW_SHOWNORMAL) override;
    // Paints at once whatever needs it, without the message loop.
    void repaint();
    // A close request, as from the title bar's close button.
    void close();

    // Called at every close request; a handler refuses the close by raising
    // EAbort (or any error, which is shown).
    TNotifyEvent onClose;

    // `second` follows `first` when Tab is pressed.
    void setTabOrder(TControl* first, TControl* second);

    void adopt(TComponent* component) override;
    // A control now fills the client area, or no longer does. Only then can
    // the user resize the window: the frame follows what it holds.
    void alignmentChanged() override;
    // A control that had the keyboard is being disabled or hidden: the
    // keyboard goes on to the next control that can take it, or stays with
    // the form.
    void controlLosesFocus(HWND control) override;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void setOuter(int left, int top, int width, int height);
    // The outer rectangle asked for last, unless the window was moved or
    // resized since by someone else (the user): then where it is.
    [[nodiscard]] RECT askedRect() const;
    [[nodiscard]] bool clientFilled() const;
    [[nodiscard]] int scaledOuter(int length96, LONG RECT::*low, LONG RECT::*high) const;
    void dpiChanged(UINT dpi, const RECT& suggested);
    void applyStyle();
    void updateFont();
    void closeRequested();
    void focusFirstControl();
    void restoreFocus();

    HWND handle_ = nullptr;
    UINT dpi_ = dpi::kDesign;
    HFONT font_ = nullptr;
    std::wstring fontFamily_ = L"MS Sans Serif";
    int fontPixelHeight_ = 11;
    Position position_ = poDesigned;
    int borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    // The design's outer width and height asked for last, 0 before.
    int width96_ = 0;
    int height96_ = 0;
    RECT asked_{0, 0, 0, 0};
    RECT placed_{0, 0, 0, 0};
    bool shown_ = false;
    HWND lastFocus_ = nullptr;
    std::vector<std::unique_ptr<TComponent>> components_;
};

// What the form needs of it: components/contract.hpp.
static_assert(components::FormLike<TForm, TObject>);

}  // namespace widgets
