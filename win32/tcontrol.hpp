#pragma once
// Components of a form. A TComponent is owned by its form, which releases it
// with itself; a TControl is one that has a child window on the form.
#include <string>

#include "components/components.hpp"
#include "notify_event.hpp"
#include "win32.hpp"

namespace widgets {

class TComponent;

// Colours as the system keeps them: red in bits 0-7, green 8-15, blue 16-23.
using TColor = COLORREF;
constexpr TColor colorRgb(int red, int green, int blue) { return RGB(red, green, blue); }

// What a component needs of the form that holds it: the form keeps it, its
// controls live on the form's window at the form's DPI in the form's font,
// and the form hears when a control fills it or gives up the keyboard.
class ComponentOwner {
public:
    virtual void adopt(TComponent* component) = 0;
    [[nodiscard]] virtual HWND handle() const noexcept = 0;
    [[nodiscard]] virtual UINT dpi() const noexcept = 0;
    [[nodiscard]] virtual HFONT font() const noexcept = 0;
    virtual void alignmentChanged() = 0;
    virtual void controlLosesFocus(HWND control) = 0;

protected:
    ~ComponentOwner() = default;
};

class TComponent : public TObject {
public:
    explicit TComponent(ComponentOwner* owner);
    [[nodiscard]] ComponentOwner* owner() const noexcept { return owner_; }

private:
    ComponentOwner* owner_;
};

class TControl : public TComponent {
public:
    // How a control is placed in its form: as set, or filling the client area.
    enum TAlign { alNone, alClient };

    ~TControl() override;

    [[nodiscard]] HWND handle() const noexcept { return handle_; }

    // In the design's pixels of the form's client area (96 DPI), placed
    // scaled to the form's DPI.
    void setGeometry(int x, int y, int width, int height);
    // Where it is, in pixels of the form's client area.
    [[nodiscard]] RECT bounds() const;

    virtual void setVisible(bool visible);
    [[nodiscard]] bool isVisible() const;
    void show() { setVisible(true); }
    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const;
    // Fills the form's client area, now and whenever the form is resized.
    void setAlign(TAlign align);
    [[nodiscard]] TAlign align() const noexcept { return align_; }
    void setFont(HFONT font);

    // What the form passes on from the control's window.
    virtual void command(int /*code*/) {}
    virtual void drawItem(const DRAWITEMSTRUCT& /*item*/) {}
    virtual HBRUSH background(HDC) { return nullptr; }
    virtual void parentResized();
    // The form moved to a screen of another DPI.
    virtual void dpiChanged();

    // The control that owns a child window of a form, if any.
    static TControl* of(HWND window);

protected:
    TControl(ComponentOwner* owner, const wchar_t* windowClass, DWORD style, DWORD exStyle = 0);
    // Replaces the window by one of another style, keeping place and state.
    void recreate(DWORD style, DWORD exStyle);
    // The form's DPI.
    [[nodiscard]] UINT dpi() const;
    // Gives the window back the place and size its design or its alignment
    // asks for, where the system trimmed it.
    void placeAgain();
    // Sets up a new window of the control (a derived constructor calls it
    // for the first one; recreate() for the others).
    virtual void created() {}

private:
    void create(const wchar_t* windowClass, DWORD style, DWORD exStyle, RECT bounds);
    void place();

    std::wstring windowClass_;
    HWND handle_ = nullptr;
    TAlign align_ = alNone;
    RECT design_{0, 0, 0, 0};  // as set, at 96 DPI
};

}  // namespace widgets
