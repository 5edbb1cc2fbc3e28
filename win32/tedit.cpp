#include "tedit.hpp"

#include <commctrl.h>

#include "app_messages.hpp"
#include "clipboard.hpp"
#include "text.hpp"

namespace widgets {

namespace {
constexpr UINT_PTR kSubclassId = 1;
}  // namespace

TEdit::TEdit(ComponentOwner* owner) : TControl(owner, L"EDIT", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL) {
    created();
}

TEdit::~TEdit() { RemoveWindowSubclass(handle(), &TEdit::subclassProc, kSubclassId); }

void TEdit::created() {
    SetWindowSubclass(handle(), &TEdit::subclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void TEdit::showLine(std::string_view line) {
    // Hidden, as it is kept, it needs no decoded copy of every line. Whether
    // it is shown is our own note, as in the list (TCoolListBox::linesChanged):
    // the window's style is too slow to ask once a line.
    if (shown_) SetWindowTextW(handle(), displayText(line, encoding()).c_str());
}

void TEdit::setVisible(bool visible) {
    shown_ = visible;
    TControl::setVisible(visible);
}

// Posted: the message loop delivers it once the run is over and the program
// takes input again.
void TEdit::publishLater() {
    if (!PostMessageW(handle(), kPublishCut, 0, 0)) publishPending();  // a full queue: at once, not never
}

void TEdit::publishCut(std::string_view piece) const { clipboard::setText(handle(), displayText(piece, encoding())); }

LRESULT CALLBACK TEdit::subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR data) {
    if (message != kPublishCut) return DefSubclassProc(window, message, wParam, lParam);
    reinterpret_cast<TEdit*>(data)->publishPending();
    return 0;
}

}  // namespace widgets
