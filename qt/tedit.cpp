#include "tedit.hpp"

#include <QClipboard>
#include <QGuiApplication>

#include "line_text.hpp"

namespace widgets {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::showLine(std::string_view line) {
    if (isVisible()) QLineEdit::setText(widgets::displayText(line, encoding()));
}

void TEdit::publishLater() {
    // Queued: it runs once the event loop takes input again, after the run.
    QMetaObject::invokeMethod(this, [this] { publishPending(); }, Qt::QueuedConnection);
}

void TEdit::publishCut(std::string_view piece) const {
    QGuiApplication::clipboard()->setText(widgets::displayText(piece, encoding()));
}

void TEdit::showEvent(QShowEvent* event) {
    // Kept hidden while lines stream through; only a shown editor needs its
    // text decoded.
    QLineEdit::setText(widgets::displayText(text(), encoding()));
    QLineEdit::showEvent(event);
}

}  // namespace widgets
