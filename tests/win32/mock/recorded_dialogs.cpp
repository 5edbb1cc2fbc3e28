/*
 * Keeps a record of each message box and open request the program makes, then lets the system's
 * dialog run. The request is stored first, so even a dialog that is scripted to fail or answer
 * without being shown leaves its record. An open request passes a scripted failure, then a
 * scripted answer, then the buffer limit, before the real dialog appears; the hook then adds the
 * on-screen rectangle to the record stored last. Tests set the static members beforehand and
 * collect the records afterwards.
 */
#include "recorded_dialogs.hpp"

#include <algorithm>
#include <utility>

#include <cderr.h>

#include "system_dialogs.hpp"

namespace widgets {

namespace {

std::vector<MessageBoxRecord>& messageBoxes() {
    static std::vector<MessageBoxRecord> records;
    return records;
}
std::vector<OpenFileRecord>& openFiles() {
    static std::vector<OpenFileRecord> records;
    return records;
}

// Both closing NULs are kept: for "All\0*.*\0\0" the scan stops at index 7 and the result has 9
// characters. A null filter gives an empty string.
std::wstring filterText(const wchar_t* filter) {
    if (!filter) return {};
    const wchar_t* end = filter;
    while (*end || end[1]) ++end;  // up to the double NUL
    return std::wstring(filter, end + 2);
}

// The program's placing, then the record of where the dialog stands.
UINT_PTR CALLBACK recordingHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
    if (const HWND dialog = placeWhenLaidOut(child, message, lParam)) {
        // The last record belongs to this dialog, since openFile stores it before showing. The
        // list can be empty if the records were taken while the dialog was open.
        if (!openFiles().empty()) GetWindowRect(dialog, &openFiles().back().shownAt);
        if (RecordedDialogs::onOpenDialogShown) RecordedDialogs::onOpenDialogShown(dialog);
    }
    return 0;
}

}  // namespace

std::function<void(HWND)> RecordedDialogs::onOpenDialogShown;
DWORD RecordedDialogs::failNextOpenWith = 0;
std::optional<std::wstring> RecordedDialogs::answerNextOpenWith;
DWORD RecordedDialogs::openBufferLimit = 0;

int DialogSeam::messageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
    // The record holds caption before text, the reverse of the parameters; both are strings, so a
    // swap would still compile.
    messageBoxes().push_back({owner, caption, text, flags});
    return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
}

OpenFileOutcome DialogSeam::openFile(OPENFILENAMEW& request) {
    OpenFileRecord record;
    record.owner = request.hwndOwner;
    record.title = request.lpstrTitle ? request.lpstrTitle : L"";
    record.filter = filterText(request.lpstrFilter);
    record.defaultExt = request.lpstrDefExt ? request.lpstrDefExt : L"";
    record.initialDir = request.lpstrInitialDir ? request.lpstrInitialDir : L"";
    record.startName = request.lpstrFile ? request.lpstrFile : L"";
    record.filterIndex = request.nFilterIndex;
    record.maxFile = request.nMaxFile;
    record.flags = request.Flags | OFN_ENABLEHOOK;  // as the dialog gets them
    openFiles().push_back(std::move(record));
    // Reading the setting also clears it, so it affects one request. With an answer set as well,
    // the failure goes first and the answer waits for the following request.
    if (const DWORD failure = std::exchange(RecordedDialogs::failNextOpenWith, 0)) return {false, failure};
    if (const auto name = std::exchange(RecordedDialogs::answerNextOpenWith, std::nullopt)) {
        // The size leaves out the terminator: with nMaxFile 260, a name of 259 characters fits and
        // one of 260 fails, leaving the buffer untouched.
        if (name->size() >= request.nMaxFile) return {false, FNERR_BUFFERTOOSMALL};
        std::copy(name->c_str(), name->c_str() + name->size() + 1, request.lpstrFile);
        return {true, 0};
    }
    if (RecordedDialogs::openBufferLimit != 0 && request.nMaxFile > RecordedDialogs::openBufferLimit) {
        OPENFILENAMEW shorter = request;
        shorter.nMaxFile = RecordedDialogs::openBufferLimit;
        const OpenFileOutcome outcome = showOpenDialog(shorter, recordingHook);
        // The copy shares the request's lpstrFile, so a chosen name reaches the caller's buffer by
        // itself, but the filter index written to the copy has to be carried back.
        request.nFilterIndex = shorter.nFilterIndex;
        return outcome;
    }
    return showOpenDialog(request, recordingHook);
}

// Taking the records empties the list, so the next call returns just what was shown since.
std::vector<MessageBoxRecord> RecordedDialogs::takeMessageBoxes() { return std::exchange(messageBoxes(), {}); }
std::vector<OpenFileRecord> RecordedDialogs::takeOpenFiles() { return std::exchange(openFiles(), {}); }

}  // namespace widgets
