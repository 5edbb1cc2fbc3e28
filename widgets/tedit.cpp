#include "tedit.hpp"

#include "clipboard.hpp"
#include "line_text.hpp"

namespace widgets {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::setText(std::string_view line, const orbelin::LineList* source) {
    editor_.setText(line);
    source_ = source;
    if (isVisible()) QLineEdit::setText(widgets::displayText(line, encoding()));
}

void TEdit::cutToClipboard() {
    const std::string_view piece = editor_.cut();
    if (piece.empty()) return;
    Clipboard::stage(piece, encoding());
}

void TEdit::showEvent(QShowEvent* event) {
    // Kept hidden while lines stream through; only a shown editor needs its
    // text decoded.
    QLineEdit::setText(widgets::displayText(editor_.text(), encoding()));
    QLineEdit::showEvent(event);
}

}  // namespace widgets
