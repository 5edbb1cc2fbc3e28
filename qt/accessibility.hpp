#pragma once
// Screen readers reach our own widgets through Qt's accessibility: the
// result list as a list of rows, the gauge as a progress bar.
class QWidget;

namespace widgets {

// Makes Qt ask us for the interfaces of TCoolListBox and TGauge. Safe to
// call more than once.
void installAccessibleInterfaces();

// The list's lines were replaced: rows handed out before are void.
void notifyAccessibleRowsReset(QWidget* list);

}  // namespace widgets
