#include "tcontrol.hpp"

#include "dpi.hpp"

namespace widgets {

namespace {

// Each child window gets an id of its own. The dialog keys report Enter and
// Esc as IDOK and IDCANCEL, with the control of that id if there is one, so
// the ids the system gives its buttons (IDOK 1 to IDCONTINUE 11) stay free.
constexpr int kFirstControlId = 100;

}  // namespace

TComponent::TComponent(ComponentOwner* owner) : owner_(owner) {
    if (owner_) owner_->adopt(this);
}

TControl::TControl(ComponentOwner* owner, const wchar_t* windowClass, DWORD style, DWORD exStyle)
    : TComponent(owner), windowClass_(windowClass) {
    create(windowClass, style, exStyle, RECT{0, 0, 0, 0});
}

TControl::~TControl() {
    if (handle_) DestroyWindow(handle_);
}

void TControl::create(const wchar_t* windowClass, DWORD style, DWORD exStyle, RECT r) {
    static int nextId = kFirstControlId;
    handle_ = CreateWindowExW(exStyle, windowClass, L"", style | WS_CHILD | WS_CLIPSIBLINGS, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, owner()->handle(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)), GetModuleHandleW(nullptr), nullptr);
    SetPropW(handle_, L"TControl", this);
    setFont(owner()->font());
}

void TControl::recreate(DWORD style, DWORD exStyle) {
    // Place, state and sibling order must be read before the old window is destroyed.
    const RECT r = bounds();
    const bool visible = (GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE) != 0;
    const bool enabled = IsWindowEnabled(handle_);
    const HWND before = GetWindow(handle_, GW_HWNDPREV);
    // From here of() no longer finds this control through the old window, even for messages sent
    // during its destruction.
    RemovePropW(handle_, L"TControl");
    DestroyWindow(handle_);
    // The old window's visible and disabled states win over those bits in the style passed in.
    create(windowClass_.c_str(), (style & ~(WS_VISIBLE | WS_DISABLED)) | (visible ? WS_VISIBLE : 0) |
                                      (enabled ? 0 : WS_DISABLED),
           exStyle, r);
    created();
    // Keeps its place among the siblings, and so in the tab order.
    SetWindowPos(handle_, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TControl* TControl::of(HWND window) { return static_cast<TControl*>(GetPropW(window, L"TControl")); }

UINT TControl::dpi() const { return owner()->dpi(); }

void TControl::setGeometry(int x, int y, int width, int height) {
    design_ = RECT{x, y, x + width, y + height};
    place();
}

// Edges are scaled rather than sizes, so that controls side by side in the
// design stay side by side at any DPI.
void TControl::place() {
    // At 144 DPI, x 20 and width 40 give edges 30 and 90, so the width is 60.
    const UINT at = dpi();
    const int left = dpi::scaled(design_.left, at), top = dpi::scaled(design_.top, at);
    SetWindowPos(handle_, nullptr, left, top, dpi::scaled(design_.right, at) - left,
                 dpi::scaled(design_.bottom, at) - top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::dpiChanged() { placeAgain(); }

void TControl::placeAgain() {
    if (align_ == alClient) {
        parentResized();
    } else {
        place();
    }
}

RECT TControl::bounds() const {
    RECT r;
    GetWindowRect(handle_, &r);
    // Converts from screen coordinates, taking the RECT as two corner points.
    MapWindowPoints(nullptr, GetParent(handle_), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void TControl::setVisible(bool visible) {
    if (visible) {
        // Shown above the controls it overlaps.
        SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
        ShowWindow(handle_, SW_HIDE);
    }
}

// Reads the control's own style bit, so it can be true while the form is hidden.
bool TControl::isVisible() const { return (GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE) != 0; }

void TControl::setEnabled(bool enabled) {
    // Asked first, since disabling the window can change the focus.
    const bool hadFocus = GetFocus() == handle_;
    EnableWindow(handle_, enabled);
    // The system leaves the keyboard with nobody, and then Tab does nothing.
    if (!enabled && hadFocus) owner()->controlLosesFocus(handle_);
}
bool TControl::isEnabled() const { return IsWindowEnabled(handle_) != FALSE; }

void TControl::setAlign(TAlign align) {
    align_ = align;
    owner()->alignmentChanged();
    parentResized();
}

void TControl::parentResized() {
    if (align_ != alClient) return;
    RECT client;
    GetClientRect(owner()->handle(), &client);
    SetWindowPos(handle_, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::setFont(HFONT font) {
    if (font) SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace widgets
