#pragma once
// Qt's own texts (the open dialog's labels and buttons, the line edits'
// context menus) in the user's language, where Qt has a translation for it.
// The program's own texts are not translated: they stay as designed.
class QCoreApplication;

// Loads qtbase_<language>.qm from Qt's translations folder for the system
// locale and installs it on the application; returns whether one was found.
bool installQtTranslations(QCoreApplication& application);
