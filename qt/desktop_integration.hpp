#pragma once
// What the program takes from the desktop it runs on and gives to it: Qt's
// own texts in the user's language, and the window's icon.
#include <QIcon>

class QCoreApplication;

// Qt's own texts (the open dialog's labels and buttons, the line edits'
// context menus) in the user's language, where Qt has a translation for it:
// loads qtbase_<language>.qm from Qt's translations folder for the system
// locale and installs it on the application; returns whether one was found.
// The program's own texts are not translated: they stay as designed.
bool installQtTranslations(QCoreApplication& application);

// The program's icon in every size rendered from its source at build time.
QIcon programIcon();
