#include "torbl.hpp"

#include <QFileInfo>

#include "clipboard.hpp"
#include "eabort.hpp"
#include "message_dlg.hpp"
#include "orbelin/cleaning_rule.hpp"
#include "orbelin/line_file.hpp"

TORBL* ORBL = nullptr;

namespace {

// The index of the line being cleaned.
std::size_t lineCounter = 0;

// The cuts of a run reach the system clipboard once, when the run ends,
// whether it finished or failed part way.
struct PublishCutsAtEnd {
    ~PublishCutsAtEnd() { widgets::Clipboard::publish(); }
};

QString fileNamePart(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

TORBL::TORBL(QWidget* parent) : TForm(parent) { setupUi(this); }

void TORBL::ok(QObject* sender) {
    if (!op->execute()) return;
    // What the dialog covered is drawn again before the load keeps the
    // thread busy; repaint() handles no input, so the run still takes none.
    repaint();
    m1->items().loadFromFile(op->fileName());
    v->setEnabled(false);
    pro->setMaxValue(static_cast<int>(m1->items().count()));

    const PublishCutsAtEnd publishCuts;
    for (lineCounter = 0; lineCounter < m1->items().count(); ++lineCounter) {
        ed->setText(m1->items()[lineCounter], &m1->items().lines());
        emit f1->onFind(sender);
        pro->setProgress(static_cast<int>(lineCounter + 1));
    }

    setTop(75);
    setLeft(120);
    setOuterHeight(400);
    setOuterWidth(550);
    m2->setAlign(widgets::TCoolListBox::alClient);
    m2->show();
    setCaption(QStringLiteral("%1 - Orbelin 1.0").arg(fileNamePart(op->fileName())));
}

void TORBL::f(QObject* /*sender*/) {
    // Everything through the first closing marker is cut, twice; the editor
    // keeps the rest, and the last piece cut goes to the clipboard.
    const orbelin::Markers markers{f1->findBytes(), f2->findBytes()};
    const std::string_view lastCut = orbelin::cleanIn(ed->editor(), markers);
    if (!lastCut.empty()) widgets::Clipboard::stage(lastCut, ed->encoding());
    m2->items().add(*ed);
}

void TORBL::cl(QObject* /*sender*/) {
    if (v->isEnabled()) return;  // no file was ever loaded: nothing to save
    const auto answer = widgets::messageDlg(QStringLiteral("Salvati Fisierul Subtitrat curatat ?"),
                                            widgets::MsgDlgType::mtConfirmation,
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) throw widgets::EAbort();
    if (answer == QMessageBox::Yes) {
        m2->items().saveToFile(QString::fromStdString(orbelin::cleanedFileName(op->fileName().toStdString())));
    }
}
