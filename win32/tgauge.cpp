#include "tgauge.hpp"

#include "dpi.hpp"
#include "text.hpp"

namespace widgets {

namespace {

constexpr wchar_t kGaugeClass[] = L"TGauge";

void registerGaugeClass() {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        wc.lpszClassName = kGaugeClass;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

const wchar_t* gaugeClass() {
    registerGaugeClass();
    return kGaugeClass;
}

}  // namespace

TGauge::TGauge(TForm* owner) : TControl(owner, gaugeClass(), WS_VISIBLE) {
    SetWindowLongPtrW(handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TGauge::windowProc));
    updateFont();
}

TGauge::~TGauge() {
    accessible_.disconnect();
    if (font_) DeleteObject(font_);
}

LRESULT CALLBACK TGauge::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* gauge = dynamic_cast<TGauge*>(TControl::of(window));
    if (gauge) {
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(window, &ps);
            gauge->paint(dc);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            gauge->paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND: return 1;  // the paint covers every pixel
        case WM_GETOBJECT:
            if (AccessibleObject::asksForClient(lParam)) return gauge->accessible_.answer(wParam);
            break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void TGauge::setMinValue(int value) {
    if (value_.setMinValue(value)) percentChanged();
}

void TGauge::setMaxValue(int value) {
    const bool changed = value_.setMaxValue(value);
    // A new range is shown at once even where the percentage stays.
    RedrawWindow(handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    if (changed) AccessibleObject::notify(handle(), EVENT_OBJECT_VALUECHANGE, CHILDID_SELF);
}

void TGauge::setProgress(int value) {
    if (value_.setProgress(value)) percentChanged();
}

void TGauge::percentChanged() {
    RedrawWindow(handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    AccessibleObject::notify(handle(), EVENT_OBJECT_VALUECHANGE, CHILDID_SELF);
}

void TGauge::setForeColor(TColor color) {
    foreColor_ = color;
    InvalidateRect(handle(), nullptr, FALSE);
}
void TGauge::setBackColor(TColor color) {
    backColor_ = color;
    InvalidateRect(handle(), nullptr, FALSE);
}
void TGauge::setTextColor(TColor color) {
    textColor_ = color;
    InvalidateRect(handle(), nullptr, FALSE);
}
void TGauge::setFontFamily(const std::string& family) {
    fontFamily_ = widen(family);
    updateFont();
}
void TGauge::setFontPixelHeight(int pixels) {
    fontPixelHeight_ = pixels;
    updateFont();
}

void TGauge::updateFont() {
    if (font_) DeleteObject(font_);
    // Without smoothing, every pixel of the text is exactly the inverse of
    // what lies beneath it.
    font_ = CreateFontW(-dpi::scaled(fontPixelHeight_, dpi()), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, fontFamily_.c_str());
    InvalidateRect(handle(), nullptr, FALSE);
}

void TGauge::dpiChanged() {
    updateFont();
    TControl::dpiChanged();
}

std::wstring TGauge::text() const { return widen(value_.text()); }

long TGauge::state(long) const {
    long s = STATE_SYSTEM_READONLY;
    if (!isVisible()) s |= STATE_SYSTEM_INVISIBLE;
    return s;
}

void TGauge::paint(HDC target) {
    RECT client;
    GetClientRect(handle(), &client);
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0) return;

    // Drawn off screen, then put on screen at once: no flicker at 101 paints.
    const HDC dc = CreateCompatibleDC(target);
    const HBITMAP image = CreateCompatibleBitmap(target, w, h);
    const HGDIOBJ oldImage = SelectObject(dc, image);

    auto fill = [&](RECT r, TColor color) {
        const HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    };
    fill(client, RGB(0, 0, 0));  // the border: one pixel at any DPI, as the system draws its own
    fill(RECT{1, 1, w - 1, h - 1}, backColor_);
    const int barEnd = value_.barEnd(w);
    if (barEnd > 1) fill(RECT{1, 1, barEnd, h - 1}, foreColor_);

    // The text goes on as a mask in the inverse of its colour, XORed in:
    // over white it shows in its colour, elsewhere it inverts the pixels.
    const HDC maskDc = CreateCompatibleDC(target);
    const HBITMAP mask = CreateCompatibleBitmap(target, w, h);
    const HGDIOBJ oldMask = SelectObject(maskDc, mask);
    const HGDIOBJ oldFont = SelectObject(maskDc, font_);
    FillRect(maskDc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(maskDc, TRANSPARENT);
    SetTextColor(maskDc, RGB(255 - GetRValue(textColor_), 255 - GetGValue(textColor_), 255 - GetBValue(textColor_)));
    const std::wstring label = text();
    RECT textRect = client;
    DrawTextW(maskDc, label.c_str(), int(label.size()), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    BitBlt(dc, 0, 0, w, h, maskDc, 0, 0, SRCINVERT);
    SelectObject(maskDc, oldFont);
    SelectObject(maskDc, oldMask);
    DeleteObject(mask);
    DeleteDC(maskDc);

    BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldImage);
    DeleteObject(image);
    DeleteDC(dc);
}

}  // namespace widgets
