#include "tform.hpp"

#include <algorithm>

#include "application.hpp"
#include "components/designed_frame.hpp"
#include "dpi.hpp"
#include "text.hpp"
#include "tbutton.hpp"
#include "tcoollistbox.hpp"
#include "work_area.hpp"

namespace widgets {

namespace {

constexpr wchar_t kFormClass[] = L"TForm";

void registerFormClass() {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = DefWindowProcW;  // replaced per window once it exists
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
        wc.lpszClassName = kFormClass;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

}  // namespace

TForm::TForm() {
    registerFormClass();
    // Created hidden; its place and size come from the form's description.
    // The frame is fixed until a control fills the client area.
    handle_ = CreateWindowExW(0, kFormClass, L"", WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN, 0, 0,
                              0, 0, application().handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    SetPropW(handle_, L"TForm", this);
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TForm::windowProc));
    dpi_ = dpi::ofWindow(handle_);
    applyStyle();
    updateFont();
}

TForm::~TForm() {
    // Components first, last created first, while the window they live on is there.
    while (!components_.empty()) components_.pop_back();
    if (handle_) {
        RemovePropW(handle_, L"TForm");
        DestroyWindow(handle_);
    }
    if (font_) DeleteObject(font_);
}

void TForm::adopt(TComponent* component) { components_.emplace_back(component); }

void TForm::setTabOrder(TControl* first, TControl* second) {
    // Tab walks the controls in their order among siblings.
    SetWindowPos(second->handle(), first->handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

std::string TForm::caption() const {
    std::wstring text(std::size_t(GetWindowTextLengthW(handle_)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(handle_, text.data(), int(text.size()))));
    return narrow(text);
}

void TForm::setCaption(const std::string& caption) { SetWindowTextW(handle_, widen(caption).c_str()); }

RECT TForm::outerRect() const {
    RECT r{};
    if (handle_) GetWindowRect(handle_, &r);
    return r;
}

void TForm::setOuter(int left, int top, int width, int height) {
    asked_ = RECT{left, top, left + width, top + height};
    const RECT shown = keptInWorkArea(asked_);
    SetWindowPos(handle_, nullptr, shown.left, shown.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    placed_ = outerRect();
}

RECT TForm::askedRect() const {
    const RECT now = outerRect();
    return EqualRect(&now, &placed_) ? asked_ : now;
}

void TForm::setLeft(int left) {
    const RECT r = askedRect();
    setOuter(dpi::scaled(left, dpi_), r.top, r.right - r.left, r.bottom - r.top);
}
void TForm::setTop(int top) {
    const RECT r = askedRect();
    setOuter(r.left, dpi::scaled(top, dpi_), r.right - r.left, r.bottom - r.top);
}
void TForm::setOuterWidth(int width) {
    width96_ = width;
    const RECT r = askedRect();
    setOuter(r.left, r.top, scaledOuter(width, &RECT::left, &RECT::right), r.bottom - r.top);
}
void TForm::setOuterHeight(int height) {
    height96_ = height;
    const RECT r = askedRect();
    setOuter(r.left, r.top, r.right - r.left, scaledOuter(height, &RECT::top, &RECT::bottom));
}

// The design's outer length less the frame it was made around is the
// client's, which is scaled; the frame at the window's DPI goes around that.
// A sizeable frame is taken as the system draws it at 96 DPI, so that there
// the outer size is the design's; a fixed one is thinner than the design's
// and holds a row of controls: the client is exactly that row, with no strip
// beside or under it.
int TForm::scaledOuter(int length96, LONG RECT::*low, LONG RECT::*high) const {
    const DWORD style = DWORD(GetWindowLongW(handle_, GWL_STYLE));
    const DWORD exStyle = DWORD(GetWindowLongW(handle_, GWL_EXSTYLE));
    constexpr auto& d = components::kDesignedFrame;
    const RECT designFrame = (style & WS_THICKFRAME) ? dpi::frameAt(style, exStyle, dpi::kDesign)
                                                     : RECT{d.left, d.top, d.right, d.bottom};
    const RECT frame = dpi::frameAt(style, exStyle, dpi_);
    const int client96 = length96 - designFrame.*low - designFrame.*high;
    return dpi::scaled(client96, dpi_) + frame.*low + frame.*high;
}

void TForm::setBorderIcons(int icons) {
    borderIcons_ = icons;
    applyStyle();
}

bool TForm::clientFilled() const {
    return std::any_of(components_.begin(), components_.end(), [](const auto& component) {
        const auto* control = dynamic_cast<const TControl*>(component.get());
        return control && control->align() == TControl::alClient;
    });
}

void TForm::alignmentChanged() { applyStyle(); }

void TForm::applyStyle() {
    LONG style = GetWindowLongW(handle_, GWL_STYLE) & ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME);
    // A row of fixed controls only shows empty space when made larger; what
    // fills the client follows any size.
    if (clientFilled()) style |= WS_THICKFRAME;
    if (borderIcons_ & biSystemMenu) {
        style |= WS_SYSMENU;
        // Either box brings both buttons to the title bar; the one not
        // asked for is drawn greyed.
        if (borderIcons_ & biMinimize) style |= WS_MINIMIZEBOX;
        if (borderIcons_ & biMaximize) style |= WS_MAXIMIZEBOX;
    }
    if (style != GetWindowLongW(handle_, GWL_STYLE)) {
        SetWindowLongW(handle_, GWL_STYLE, style);
        // The frame changes around the client; the design's sizes are then placed anew.
        SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        placed_ = outerRect();
        // The design's lengths, asked for under the other frame, for this one.
        if (width96_) setOuterWidth(width96_);
        if (height96_) setOuterHeight(height96_);
    }
    if (const HMENU menu = GetSystemMenu(handle_, FALSE)) {
        EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | ((style & WS_MAXIMIZEBOX) ? MF_ENABLED : MF_GRAYED));
        EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | ((style & WS_MINIMIZEBOX) ? MF_ENABLED : MF_GRAYED));
    }
}

void TForm::setFontFamily(const std::string& family) {
    fontFamily_ = widen(family);
    updateFont();
}

void TForm::setFontPixelHeight(int pixels) {
    fontPixelHeight_ = pixels;
    updateFont();
}

void TForm::updateFont() {
    const HFONT old = font_;
    font_ = CreateFontW(-dpi::scaled(fontPixelHeight_, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, fontFamily_.c_str());
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    for (auto& component : components_) {
        if (auto* control = dynamic_cast<TControl*>(component.get())) control->setFont(font_);
    }
    if (old) DeleteObject(old);
}

void TForm::show(int showCommand) {
    if (!shown_) {
        shown_ = true;
        if (position_ == poScreenCenter) {
            // The whole primary screen, the taskbar included, by the frame's real size.
            const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - outerWidth()) / 2);
            const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - outerHeight()) / 2);
            const RECT r = askedRect();
            setOuter(x, y, r.right - r.left, r.bottom - r.top);
            position_ = poDesigned;  // nothing centres it again
        }
    }
    ShowWindow(handle_, showCommand);
    if (showCommand != SW_SHOWMINIMIZED && showCommand != SW_MINIMIZE && showCommand != SW_SHOWMINNOACTIVE)
        SetForegroundWindow(handle_);
    focusFirstControl();
    UpdateWindow(handle_);
}

void TForm::focusFirstControl() {
    const HWND focus = GetFocus();
    if (focus && IsChild(handle_, focus)) return;
    restoreFocus();
}

namespace {

bool canTakeFocus(HWND form, HWND control) {
    return control && IsWindow(control) && IsChild(form, control) && IsWindowVisible(control) &&
           IsWindowEnabled(control);
}

}  // namespace

void TForm::restoreFocus() {
    if (canTakeFocus(handle_, lastFocus_)) {
        SetFocus(lastFocus_);
        return;
    }
    if (const HWND first = GetNextDlgTabItem(handle_, nullptr, FALSE); canTakeFocus(handle_, first)) {
        SetFocus(first);
        return;
    }
    // No control can have it (Start disabled, the list not shown yet): the
    // form keeps the keyboard itself, so keys still arrive as keys and Tab
    // reaches the next control that can take it.
    if (GetFocus() != handle_) SetFocus(handle_);
}

void TForm::controlLosesFocus(HWND control) {
    if (lastFocus_ == control) lastFocus_ = nullptr;
    restoreFocus();
}

// Moved to a screen of another DPI: the system's suggested place and size,
// and every size of the design again at the new DPI.
void TForm::dpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    updateFont();
    for (auto& component : components_) {
        if (auto* control = dynamic_cast<TControl*>(component.get())) control->dpiChanged();
    }
    SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::repaint() { RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN); }

void TForm::close() {
    if (handle_) SendMessageW(handle_, WM_CLOSE, 0, 0);
}

void TForm::closeRequested() {
    if (!onClose(this)) return;  // refused: the window stays as it was
    // The window and its components live until the form object goes; for
    // the main form the message loop ends and with it the program.
    ShowWindow(handle_, SW_HIDE);
    if (application().mainForm() == this) application().mainFormClosed();
}

LRESULT CALLBACK TForm::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = static_cast<TForm*>(GetPropW(window, L"TForm"));
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    return form->handleMessage(message, wParam, lParam);
}

LRESULT TForm::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (lParam) {
            if (TControl* control = TControl::of(reinterpret_cast<HWND>(lParam))) control->command(HIWORD(wParam));
        } else if (LOWORD(wParam) == IDOK) {
            // Enter, as the dialog manager reports it: presses the focused button.
            if (TControl* control = TControl::of(GetFocus())) {
                if (auto* button = dynamic_cast<TButton*>(control)) button->click();
            }
        }
        return 0;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (TControl* control = TControl::of(item.hwndItem)) control->drawItem(item);
        return TRUE;
    }
    case WM_MEASUREITEM:
        // Asked while a list is created; each list sets its own height after.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight =
            UINT(dpi::scaled(TCoolListBox::kDefaultItemHeight, dpi_));
        return TRUE;
    case WM_CTLCOLORLISTBOX:
        if (TControl* control = TControl::of(reinterpret_cast<HWND>(lParam))) {
            if (const HBRUSH brush = control->background(reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
        }
        break;
    case WM_SIZE:
        for (auto& component : components_) {
            if (auto* control = dynamic_cast<TControl*>(component.get())) control->parentResized();
        }
        break;
    case WM_ACTIVATE:
        // As a dialog does: the focus leaves with the form and comes back to
        // the same control.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(handle_, focus)) lastFocus_ = focus;
        } else if (!HIWORD(wParam)) {
            restoreFocus();
        }
        return 0;
    case WM_SHOWWINDOW:
        // Shown again with the application window (restored from its
        // taskbar button): shown as a window that takes the keyboard, which
        // the system would show as one that does not.
        if (wParam && lParam == SW_PARENTOPENING) {
            ShowWindow(handle_, SW_SHOW);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        // The form itself was given the keyboard (by the system on a restore,
        // say): it goes on to the control that had it, or the first one that
        // can take it.
        restoreFocus();
        return 0;
    case WM_SYSCOMMAND:
        // Without a maximize box there is nothing to maximize, whoever asks
        // (a window manager's menu or a double-click on its title bar).
        if (systemCommand(wParam) == SC_MAXIMIZE && !(GetWindowLongW(handle_, GWL_STYLE) & WS_MAXIMIZEBOX)) return 0;
        // Minimizing the form minimizes the application, whose taskbar
        // button brings both back.
        if (systemCommand(wParam) == SC_MINIMIZE && application().mainForm() == this) {
            ShowWindow(application().handle(), SW_MINIMIZE);
            return 0;
        }
        break;
    case WM_CLOSE:
        closeRequested();
        return 0;
    case WM_DPICHANGED:
        dpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

}  // namespace widgets
