#include "torbl.hpp"

#include "components/components.hpp"
#include "components/line_edit.hpp"
#include "components/loading_look.hpp"
#include "front_end/message_dlg.hpp"
#include "orbelin/cleaning.hpp"
#include "orbelin/line_file.hpp"
#include "orbelin/paths.hpp"
#include "program_caption.hpp"

TORBL* ORBL = nullptr;

TORBL::TORBL() {
    setupUi(this);
    v->onClick = [this](widgets::TObject* sender) { ok(sender); };
    f1->onFind = [this](widgets::TObject* sender) { f(sender); };
    onClose = [this](widgets::TObject* sender) { cl(sender); };
}

void TORBL::ok(widgets::TObject* sender) {
    if (!op->execute()) return;
    // Drawn again, Start looking disabled, before the load keeps the thread
    // busy; a repaint handles no input, so the run still takes none.
    const components::LoadingLook loading(*this, *v);
    m1->items().loadFromFile(op->fileName());
    v->setEnabled(false);
    pro->setMaxValue(static_cast<int>(m1->items().count()));

    const bool finished = orbelin::cleanEveryLine(m1->items().count(), lineCounter_, [&](std::size_t line) {
        ed->setText(m1->items()[line]);
        if (!f1->onFind(sender)) return false;
        pro->setProgress(static_cast<int>(line + 1));
        return true;
    });
    // An error in one line has been shown by then; it ends the run.
    if (!finished) throw components::EAbort();

    setTop(75);
    setLeft(120);
    setOuterHeight(400);
    setOuterWidth(550);
    m2->setAlign(widgets::TCoolListBox::alClient);
    m2->show();
    setCaption(orbelin::fileNamePart(op->fileName()) + " - " ORBELIN_CAPTION);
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
    if (lineCounter_ < m1->items().count()) return;
    switch (widgets::messageDlg("Salvati Fisierul Subtitrat curatat ?", components::MsgDlgType::mtConfirmation,
                                components::mbYes | components::mbNo | components::mbCancel)) {
        case components::mrCancel: throw components::EAbort();
        case components::mrYes: m2->items().saveToFile(orbelin::cleanedFileName(op->fileName())); break;
        default: break;  // No: the program ends without saving
    }
}
