#pragma once
// What the form's tests share: answering the system's dialogs from inside
// the process, pumping messages, and a private folder of files.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win32.hpp"

namespace testing_windows {

// Handles the messages already queued, so that what was posted happens.
void pump();

// A form whose close was accepted is hidden; one that refused stays shown.
inline bool isClosed(HWND form) { return !IsWindowVisible(form); }

// The application's title, as its taskbar button shows it.
std::wstring titleOfThisProgram();

// A message box as it was shown.
struct ShownBox {
    std::wstring caption;
    std::wstring text;
    std::vector<int> buttons;  // IDYES, IDNO, IDOK, IDCANCEL present, in that order of search
    int focusedButton = 0;     // the control id that had the focus
    bool ownerDisabled = false;
};

// How a test answers a message box: a button, or a key, or the box's close.
enum class Answer { Yes, No, Ok, Cancel, Enter, Escape, CloseBox };

// While alive, answers each message box (the system's, found through a CBT
// hook) with the next queued answer; a box with no answer left is
// cancelled, and so is every box after a test failed to queue one.
class MessageBoxes {
public:
    explicit MessageBoxes(std::vector<Answer> answers = {});
    ~MessageBoxes();
    [[nodiscard]] const std::vector<ShownBox>& shown() const noexcept { return shown_; }

private:
    static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK answerLater(HWND, UINT, UINT_PTR, DWORD);

    HHOOK hook_ = nullptr;
    std::vector<Answer> answers_;
    std::size_t next_ = 0;
    std::vector<ShownBox> shown_;
};

// What the open dialog showed, read from the dialog itself.
struct ShownOpenDialog {
    std::wstring caption;
    std::vector<std::wstring> filters;  // the "files of type" entries
    int selectedFilter = -1;            // 0-based
    std::wstring fileName;              // the name it starts with
    RECT frame{};
};

// While alive, answers each open dialog with the next queued answer: a
// path to type (and optionally a filter to pick first, 0-based), or
// nothing for Cancel.
struct OpenAnswer {
    std::optional<std::wstring> path;
    int pickFilter = -1;
};
class OpenDialogs {
public:
    explicit OpenDialogs(std::vector<OpenAnswer> answers);
    ~OpenDialogs();
    [[nodiscard]] const std::vector<ShownOpenDialog>& shown() const noexcept { return shown_; }

private:
    std::vector<OpenAnswer> answers_;
    OpenAnswer noAnswer_;
    std::size_t next_ = 0;
    std::vector<ShownOpenDialog> shown_;
};

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    [[nodiscard]] const std::wstring& path() const noexcept { return path_; }
    // A file in the folder, written with `bytes`; returns its full path.
    std::wstring write(const std::wstring& name, const std::string& bytes) const;

private:
    std::wstring path_;
};

std::string readFile(const std::wstring& path);
bool fileExists(const std::wstring& path);
std::string utf8(const std::wstring& text);
std::wstring wide(const std::string& utf8);

// The clipboard's text; set() puts a sentinel there first.
std::wstring clipboardText();
void setClipboardText(const std::wstring& text);

}  // namespace testing_windows
