/*
 * Plays both sides of a scripted conversation through one process-wide record. A test queues
 * answers, the code under test calls the seam, which logs the request and pops the oldest answer,
 * and the test then takes the log. Answers and logs outlive a single test, so reset is needed
 * between tests to keep leftovers out.
 */
#include "scripted_dialogs.hpp"

#include <deque>
#include <utility>

#include "system_dialogs.hpp"

namespace widgets {

namespace {

struct Script {
    std::deque<std::optional<OpenFileAnswer>> openFileAnswers;
    std::deque<QMessageBox::StandardButton> answers;
    std::vector<OpenFileRequest> openFileRequests;
    std::vector<MessageRequest> messages;
};

Script& script() {
    static Script s;
    return s;
}

}  // namespace

std::optional<OpenFileAnswer> DialogSeam::openFile(const OpenFileRequest& request) {
    Script& s = script();
    s.openFileRequests.push_back(request);
    std::optional<OpenFileAnswer> answer;
    // An empty queue and a queued nullopt both return nullopt, but the queued one holds its turn:
    // after nullopt then "a.sub", the second call gets "a.sub".
    if (!s.openFileAnswers.empty()) {
        answer = std::move(s.openFileAnswers.front());
        s.openFileAnswers.pop_front();
    }
    return answer;
}

QMessageBox::StandardButton DialogSeam::messageBox(const MessageRequest& request) {
    Script& s = script();
    s.messages.push_back(request);
    if (s.answers.empty()) {
        return request.escapeButton != QMessageBox::NoButton ? request.escapeButton : QMessageBox::Cancel;
    }
    // Not checked against request.buttons.
    const auto answer = s.answers.front();
    s.answers.pop_front();
    return answer;
}

// The error box as the program builds it, acknowledged at once.
void DialogSeam::showError(const QString& caption, const QString& text) {
    // Consumes no queued answer, so the next messageBox still gets it.
    script().messages.push_back(errorBoxRequest(caption, text));
}

void ScriptedDialogs::queueOpenFile(std::optional<QString> fileName, int filterIndex) {
    if (fileName) {
        script().openFileAnswers.push_back(OpenFileAnswer{*fileName, filterIndex});
    } else {
        script().openFileAnswers.push_back(std::nullopt);
    }
}

void ScriptedDialogs::queueAnswer(QMessageBox::StandardButton button) { script().answers.push_back(button); }

std::vector<OpenFileRequest> ScriptedDialogs::takeOpenFileRequests() {
    // Leaves the log empty, so a second take returns only later requests.
    return std::exchange(script().openFileRequests, {});
}

std::vector<MessageRequest> ScriptedDialogs::takeMessages() { return std::exchange(script().messages, {}); }

void ScriptedDialogs::reset() { script() = Script{}; }

}  // namespace widgets
