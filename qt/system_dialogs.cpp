#include "system_dialogs.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QProxyStyle>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <functional>

#include "frame_placer.hpp"
#include "readable_file_dialog.hpp"

namespace widgets {

namespace {

QRect primaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// Puts a dialog's outer frame where `place` puts it, given the frame's
// size, keeping the size the dialog chose for itself.
// The placer works in device pixels, the screen and `place` in logical ones.
void placeByFrame(QWidget* dialog, std::function<QPoint(QSize)> place) {
    const QSize logicalClient = dialog->size();
    auto* placer = new FramePlacer(dialog, [dialog, logicalClient, place](const QMargins& margins) {
        const qreal scale = dialog->devicePixelRatio();
        const QSize frame = toDevice(QRect(QPoint(), logicalClient), scale).size().grownBy(margins);
        const QPoint logicalAt = place(toLogical(QRect(QPoint(), frame), scale).size());
        const QPoint at(qRound(logicalAt.x() * scale), qRound(logicalAt.y() * scale));
        return clientRectFor(QRect(at, frame), margins);
    });
    placer->place();
}

// A dialog that keeps its outer frame where `Place` puts it, given the
// frame's size, from its first showing on.
template <class Dialog, QPoint (*Place)(QSize)>
class PlacedDialog : public Dialog {
public:
    using Dialog::Dialog;

protected:
    void showEvent(QShowEvent* event) override {
        Dialog::showEvent(event);
        if (!placed_) {
            placed_ = true;
            placeByFrame(this, Place);
        }
    }

private:
    bool placed_ = false;
};

// The confirmation and error boxes sit in the middle of the screen, not of
// the main window.
QPoint screenCentre(QSize frame) {
    QRect placed({}, frame);
    placed.moveCenter(primaryScreen().center());
    return placed.topLeft();
}

// The file dialog: centred horizontally, a third of the way down the screen.
QPoint thirdDown(QSize frame) {
    const QRect screen = primaryScreen();
    return {screen.left() + (screen.width() - frame.width()) / 2,
            screen.top() + (screen.height() - frame.height()) / 3};
}

using CentredMessageBox = PlacedDialog<QMessageBox, screenCentre>;
using PlacedFileDialog = PlacedDialog<QFileDialog, thirdDown>;

// The style of a message box's row of buttons: &Yes, &No, Cancel read from
// the left on every desktop, whatever order the desktop's own dialogs use.
class FixedButtonOrder : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonLayout) return QDialogButtonBox::WinLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Drawn like everything else, in the application's style.
QStyle* fixedButtonOrder() {
    static QStyle* style = new FixedButtonOrder(QApplication::style()->name());
    return style;
}

QString buttonText(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Yes: return QStringLiteral("&Yes");
        case QMessageBox::No: return QStringLiteral("&No");
        case QMessageBox::Cancel: return QStringLiteral("Cancel");
        case QMessageBox::Ok: return QStringLiteral("OK");
        default: return {};
    }
}

}  // namespace

std::optional<OpenFileAnswer> showOpenFileDialog(const OpenFileRequest& request) {
    PlacedFileDialog dialog(request.parent, request.title);
    // Qt's own dialog behaves the same on every desktop, and accepts names of
    // files that do not exist: opening them is the caller's job to report
    // (readable_file_dialog.hpp says why not the desktop's).
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setNameFilters(request.filters);
    if (request.filterIndex >= 0 && request.filterIndex < request.filters.size()) {
        dialog.selectNameFilter(request.filters[request.filterIndex]);
    }
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    makeReadable(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return OpenFileAnswer{dialog.selectedFiles().constFirst(),
                          int(request.filters.indexOf(dialog.selectedNameFilter()))};
}

QMessageBox::StandardButton showMessageBox(const MessageRequest& request) {
    CentredMessageBox box(request.icon, request.caption, request.text, request.buttons, request.parent);
    box.setWindowModality(Qt::ApplicationModal);  // the main window takes no input meanwhile
    if (auto* row = box.findChild<QDialogButtonBox*>()) row->setStyle(fixedButtonOrder());
    for (QAbstractButton* button : box.buttons()) {
        const QString text = buttonText(box.standardButton(button));
        if (!text.isEmpty()) button->setText(text);
    }
    if (request.defaultButton != QMessageBox::NoButton) box.setDefaultButton(request.defaultButton);
    if (request.escapeButton != QMessageBox::NoButton) box.setEscapeButton(request.escapeButton);
    const int chosen = box.exec();
    // Closing the box from its title bar counts as its escape button.
    if (box.clickedButton() == nullptr || chosen == -1) return request.escapeButton;
    return static_cast<QMessageBox::StandardButton>(chosen);
}

MessageRequest errorBoxRequest(const QString& caption, const QString& text) {
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = QMessageBox::Critical;
    request.buttons = QMessageBox::Ok;
    request.defaultButton = QMessageBox::Ok;
    request.escapeButton = QMessageBox::Ok;
    request.parent = QApplication::activeWindow();
    return request;
}

}  // namespace widgets
