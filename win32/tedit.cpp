#include "tedit.hpp"

#include "clipboard.hpp"
#include "text.hpp"

namespace widgets {

TEdit::TEdit(ComponentOwner* owner) : TControl(owner, L"EDIT", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL) {}

void TEdit::setText(std::string_view line) {
    components::LineEdit::setText(line);
    showLine(line);
}

void TEdit::setText(const orbelin::ListedLine& line) {
    components::LineEdit::setText(line);
    showLine(line);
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

void TEdit::publishCut(std::string_view piece) const { clipboard::setText(handle(), displayText(piece, encoding())); }

}  // namespace widgets
