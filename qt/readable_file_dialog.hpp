#pragma once
// Qt's own file dialog made readable: the desktop's usual folders in its
// side bar (those that exist), wide enough for their names, and every
// column of its list as wide as its contents whenever a folder has been
// read, the dialog growing as far as the screen allows for them. Qt's own, not the desktop's: a desktop's open
// dialog refuses the name of a file that does not exist, which this program
// reports itself, and hands no default extension through unchanged.
#include <QList>
#include <QUrl>

class QFileDialog;

namespace widgets {

// Computer, the home folder, then Desktop, Documents, Downloads, Music,
// Pictures and Videos where they exist and are not the home folder itself.
QList<QUrl> usualPlaces();

void makeReadable(QFileDialog& dialog);

}  // namespace widgets
