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

TORBL::TORBL(QWidget* parent) : TForm(parent) {
    setupUi(this);
    v->onClick = [this](QObject* sender) { ok(sender); };
    f1->onFind = [this](QObject* sender) { f(sender); };
    onClose = [this](QObject* sender) { cl(sender); };
}

void TORBL::ok(QObject* sender) {
    if (!op->execute()) return;
    // What the dialog covered is drawn again before the load keeps the
    // thread busy; repaint() handles no input, so the run still takes none.
    repaint();
    m1->items().loadFromFile(op->fileName());
    v->setEnabled(false);
    m2->items().followFileOf(m1->items());  // a file of no lines is still saved as its kind
    pro->setMaxValue(static_cast<int>(m1->items().count()));

    const PublishCutsAtEnd publishCuts;
    for (lineCounter = 0; lineCounter < m1->items().count(); ++lineCounter) {
        ed->setText(m1->items()[lineCounter], &m1->items().lines());
        // An error in one line has been shown by then; it ends the run.
        if (!f1->onFind(sender)) throw widgets::EAbort();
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
    // Twice: select from the opening marker's length less one (the first
    // character) through the first closing marker, and cut that to the
    // clipboard. What is left in the editor is the cleaned line.
    orbelin::cleanInEditor(*ed, {f1->findBytes(), f2->findBytes()});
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
