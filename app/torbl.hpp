#pragma once
// The main form: a Start button and a progress gauge that turn, after one
// cleaning run, into a window showing the cleaned lines. One source for
// every platform: each widget layer supplies the components, and its
// ui_orbl.h creates them from the form description, orbl.ui.
#include <cstddef>

#include "front_end/tform.hpp"
#include "ui_orbl.h"

class TORBL : public widgets::TForm, private Ui::TORBL {
public:
    TORBL();

    // The components, created from the form description in this order:
    // f1 (opening marker and the per-line event), v (Start), ed (line editor),
    // f2 (closing marker), op (open dialog), m1 (source lines),
    // m2 (cleaned lines), pro (progress gauge).
    using Ui::TORBL::ed;
    using Ui::TORBL::f1;
    using Ui::TORBL::f2;
    using Ui::TORBL::m1;
    using Ui::TORBL::m2;
    using Ui::TORBL::op;
    using Ui::TORBL::pro;
    using Ui::TORBL::v;

    // The handlers, set as the components' events by the constructor.
    // Start: asks for a subtitle file and cleans every line of it.
    void ok(widgets::TObject* sender);
    // Cleans the line in the line editor into the result list.
    void f(widgets::TObject* sender);
    // On close after a run: offers to save the cleaned lines.
    void cl(widgets::TObject* sender);

private:
    // The index of the line being cleaned; short of the source's count after
    // a run that stopped part way.
    std::size_t lineCounter_ = 0;
};

extern TORBL* ORBL;
