#include "tedit.hpp"

#include <QClipboard>
#include <QGuiApplication>

#include "line_text.hpp"

namespace widgets {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::setText(std::string_view line, const orbelin::LineList* source) {
    editor_.setText(line);
    source_ = source;
    if (isVisible()) QLineEdit::setText(widgets::displayText(line, encoding()));
}

void TEdit::publishCuts() const {
    const std::string_view piece = editor_.clipboard();
    if (piece.empty()) return;  // nothing was ever cut: the clipboard is not ours
    QGuiApplication::clipboard()->setText(widgets::displayText(piece, encoding()));
}

void TEdit::showEvent(QShowEvent* event) {
    // Kept hidden while lines stream through; only a shown editor needs its
    // text decoded.
    QLineEdit::setText(widgets::displayText(editor_.text(), encoding()));
    QLineEdit::showEvent(event);
}

}  // namespace widgets
