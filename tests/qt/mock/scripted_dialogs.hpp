#pragma once
// The dialogs as the Qt tests and the form benchmark see them: linked in
// place of the program's real ones (qt/dialog_seam.cpp), no dialog is ever
// shown. Each takes the next queued answer (a missing one counts as the
// box's escape button, or Cancel) and is recorded for the test to read.
#include <QMessageBox>
#include <QString>
#include <optional>
#include <vector>

#include "dialog_seam.hpp"

namespace widgets {

class ScriptedDialogs {
public:
    static void queueOpenFile(std::optional<QString> fileName, int filterIndex = 0);
    static void queueAnswer(QMessageBox::StandardButton button);
    static std::vector<OpenFileRequest> takeOpenFileRequests();
    static std::vector<MessageRequest> takeMessages();
    // Forgets queued answers and records.
    static void reset();
};

}  // namespace widgets
