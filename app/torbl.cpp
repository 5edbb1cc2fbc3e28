#include "torbl.hpp"

#include "components.hpp"
#include "line_edit.hpp"
#include "message_dlg.hpp"
#include "orbelin/cleaning_rule.hpp"
#include "orbelin/line_file.hpp"
#include "orbelin/paths.hpp"

TORBL* ORBL = nullptr;

namespace {

// The index of the line being cleaned.
std::size_t lineCounter = 0;

}  // namespace

TORBL::TORBL() {
    setupUi(this);
    v->onClick = [this](widgets::TObject* sender) { ok(sender); };
    f1->onFind = [this](widgets::TObject* sender) { f(sender); };
    onClose = [this](widgets::TObject* sender) { cl(sender); };
}

void TORBL::ok(widgets::TObject* sender) {
    if (!op->execute()) return;
    // What the dialog covered is drawn again before the load keeps the
    // thread busy; a repaint handles no input, so the run still takes none.
    repaint();
    m1->items().loadFromFile(op->fileName());
    v->setEnabled(false);
    m2->items().followFileOf(m1->items());  // saved as the input's kind, never over it
    pro->setMaxValue(static_cast<int>(m1->items().count()));
    m2->items().reserve(m2->items().count() + m1->items().count());

    const components::PublishCutsAtEnd publishCuts(*ed);
    for (lineCounter = 0; lineCounter < m1->items().count(); ++lineCounter) {
        ed->setText(m1->items()[lineCounter], &m1->items().lines());
        // An error in one line has been shown by then; it ends the run.
        if (!f1->onFind(sender)) throw components::EAbort();
        pro->setProgress(static_cast<int>(lineCounter + 1));
    }

    setTop(75);
    setLeft(120);
    setOuterHeight(400);
    setOuterWidth(550);
    m2->setAlign(widgets::TCoolListBox::alClient);
    m2->show();
    setCaption(orbelin::fileNamePart(op->fileName()) + " - Orbelin 1.0");
}

void TORBL::f(widgets::TObject* /*sender*/) {
    // Twice: select from the opening marker's length less one (the first
    // character) through the first closing marker, and cut that to the
    // clipboard. What is left in the editor is the cleaned line.
    orbelin::cleanInEditor(*ed, {f1->findBytes(), f2->findBytes()});
    m2->items().add(*ed);
}

void TORBL::cl(widgets::TObject* /*sender*/) {
    if (v->isEnabled()) return;  // no file was ever loaded: nothing to save
    // A run that stopped part way has only half the lines: saving them would
    // replace a complete older file with a partial one.
    if (lineCounter < m1->items().count()) return;
    switch (widgets::messageDlg("Salvati Fisierul Subtitrat curatat ?", components::MsgDlgType::mtConfirmation,
                                components::mbYes | components::mbNo | components::mbCancel)) {
        case components::mrCancel: throw components::EAbort();
        case components::mrYes: m2->items().saveToFile(orbelin::cleanedFileName(op->fileName())); break;
        default: break;  // No: the program ends without saving
    }
}
