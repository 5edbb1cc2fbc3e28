/*
 * Answers the system's dialogs from inside the test process, and supplies message pumping,
 * temporary folders and file and clipboard access. A modal dialog holds up the code that raised
 * it, so the answers come from callbacks: a CBT hook notices a message box and starts a timer that
 * records and answers it, while an open dialog is handled in the callback that RecordedDialogs
 * makes. Both post the closing input and leave the dialog's own loop to act on it. Each dialog
 * handled adds one entry to the shown list and takes the next answer, or a cancel when none is
 * left.
 */
#include "test_support.hpp"

#include <commdlg.h>
#include <dlgs.h>
#include <fstream>

#include "application.hpp"
#include "clipboard.hpp"
#include "recorded_dialogs.hpp"
#include "text.hpp"

namespace testing_windows {

void pump() {
    MSG msg;
    // One drain could miss messages that arrive just after the queue runs empty; the short sleeps
    // give them time to be picked up by the next round.
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(1);
    }
}

namespace {

// The hook and timer callbacks carry no pointer to an object, so they find the live MessageBoxes
// here. There is room for one at a time.
MessageBoxes* activeBoxes = nullptr;
// The box last noticed. Activating it again must not start a second timer, which would use up
// another answer.
HWND boxToAnswer = nullptr;

std::wstring windowText(HWND window) {
    // The extra character is room for the terminator; the resize then trims to what was copied.
    // "Save" gets a buffer of 5 and ends with size 4.
    std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

// Open dialogs and message boxes share the window class #32770; the file type list, cmb1, tells
// them apart.
bool isOpenDialog(HWND window) { return GetDlgItem(window, cmb1) != nullptr; }

std::wstring staticText(HWND box) {
    std::wstring found;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM out) -> BOOL {
            wchar_t cls[16];
            GetClassNameW(child, cls, 16);
            // A static without text, such as one that holds just an icon, is passed over; the
            // first one with text ends the search.
            if (lstrcmpiW(cls, L"Static") == 0 && GetWindowTextLengthW(child) > 0) {
                *reinterpret_cast<std::wstring*>(out) = windowText(child);
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

std::wstring titleOfThisProgram() { return windowText(widgets::application().handle()); }

MessageBoxes::MessageBoxes(std::vector<Answer> answers) : answers_(std::move(answers)) {
    activeBoxes = this;
    // The hook covers this thread alone, so the boxes have to be raised on the thread that created
    // the object.
    hook_ = SetWindowsHookExW(WH_CBT, &MessageBoxes::hook, nullptr, GetCurrentThreadId());
}

MessageBoxes::~MessageBoxes() {
    UnhookWindowsHookEx(hook_);
    activeBoxes = nullptr;
}

LRESULT CALLBACK MessageBoxes::hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && activeBoxes) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t cls[16];
        GetClassNameW(window, cls, 16);
        if (lstrcmpW(cls, L"#32770") == 0 && !isOpenDialog(window) && window != boxToAnswer) {
            boxToAnswer = window;
            // Answered once the box runs its own loop, with the focus placed.
            SetTimer(nullptr, 0, 20, &MessageBoxes::answerLater);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK MessageBoxes::answerLater(HWND, UINT, UINT_PTR timer, DWORD) {
    // A timer without a window repeats until it is killed by the id the system gave it, which
    // arrives as a parameter.
    KillTimer(nullptr, timer);
    MessageBoxes* self = activeBoxes;
    const HWND box = boxToAnswer;
    // If the box or the MessageBoxes object has gone in the meantime, nothing is recorded and no
    // answer is used.
    if (!self || !box || !IsWindow(box)) return;
    ShownBox shown;
    shown.caption = windowText(box);
    shown.text = staticText(box);
    for (int id : {IDYES, IDNO, IDOK, IDCANCEL}) {
        if (GetDlgItem(box, id)) shown.buttons.push_back(id);
    }
    shown.focusedButton = GetDlgCtrlID(GetFocus());
    const HWND owner = GetWindow(box, GW_OWNER);
    // A modal box disables its owner while it is up; a box without an owner leaves this false.
    shown.ownerDisabled = owner && !IsWindowEnabled(owner);
    self->shown_.push_back(shown);

    const Answer answer = self->next_ < self->answers_.size() ? self->answers_[self->next_++] : Answer::Cancel;
    auto press = [box](int id) { PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(box, id))); };
    auto key = [box](UINT vk) {
        // Keys go to the control with the focus, as typed ones would, so that Enter acts on the
        // button the box really focused.
        const HWND focus = GetFocus() ? GetFocus() : box;
        PostMessageW(focus, WM_KEYDOWN, vk, 1);
        // Bits 30 and 31 mark a release of a key that was down; the low 1 is the repeat count.
        PostMessageW(focus, WM_KEYUP, vk, 1 | (3u << 30));
    };
    switch (answer) {
    case Answer::Yes: press(IDYES); break;
    case Answer::No: press(IDNO); break;
    case Answer::Ok: press(IDOK); break;
    case Answer::Cancel: press(IDCANCEL); break;
    case Answer::Enter: key(VK_RETURN); break;
    case Answer::Escape: key(VK_ESCAPE); break;
    case Answer::CloseBox: PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    }
}

OpenDialogs::OpenDialogs(std::vector<OpenAnswer> answers) : answers_(std::move(answers)) {
    // The callback captures this object's address, so the object must stay in place until its
    // destructor clears the callback.
    widgets::RecordedDialogs::onOpenDialogShown = [this](HWND dialog) {
        ShownOpenDialog shown;
        shown.caption = windowText(dialog);
        const HWND types = GetDlgItem(dialog, cmb1);
        const int count = int(SendMessageW(types, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            std::wstring item(std::size_t(SendMessageW(types, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            item.resize(std::size_t(SendMessageW(types, CB_GETLBTEXT, i, LPARAM(item.data()))));
            shown.filters.push_back(item);
        }
        shown.selectedFilter = int(SendMessageW(types, CB_GETCURSEL, 0, 0));
        wchar_t typedName[1024] = L"";  // the name box's text
        SendMessageW(dialog, CDM_GETSPEC, 1024, LPARAM(typedName));
        shown.fileName = typedName;
        GetWindowRect(dialog, &shown.frame);
        shown_.push_back(shown);

        // Answered once the dialog runs its own loop, in the order a user would.
        const OpenAnswer& answer = next_ < answers_.size() ? answers_[next_++] : noAnswer_;
        if (!answer.path) {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        // The filter is picked with the arrow keys, as a user would.
        for (int i = shown_.back().selectedFilter; i < answer.pickFilter; ++i) {
            // With filter 0 selected and pickFilter 2, two Down presses are posted; the default of
            // -1 posts none.
            PostMessageW(types, WM_KEYDOWN, VK_DOWN, 1);
            PostMessageW(types, WM_KEYUP, VK_DOWN, 1 | (3u << 30));
        }
        // The name is sent, so it is in the box before any posted message is handled. The posted
        // OK queues behind the arrow keys, so the filter changes first. The name box is the combo
        // cmb13 where the dialog has one, else the edit edt1.
        SendMessageW(dialog, CDM_SETCONTROLTEXT, GetDlgItem(dialog, cmb13) ? cmb13 : edt1, LPARAM(answer.path->c_str()));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    };
}

OpenDialogs::~OpenDialogs() { widgets::RecordedDialogs::onOpenDialogShown = nullptr; }

namespace {

void removeTree(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Following these two entries would lead back into the same folder or out to its
            // parent.
            if (name == L"." || name == L"..") continue;
            const std::wstring full = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(full);
            } else {
                // DeleteFileW refuses a read-only file, so the attribute is cleared first.
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(search, &found));
        // The search keeps the folder open, so it has to be closed before RemoveDirectoryW, which
        // also needs the folder to be empty.
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

}  // namespace

TempDir::TempDir() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    static int counter = 0;
    // The process id keeps parallel runs apart and the counter separates folders within one run:
    // process 1234 starts with orbelin-test-1234-1.
    path_ = std::wstring(base) + L"orbelin-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter);
    CreateDirectoryW(path_.c_str(), nullptr);
}

// The prefix lifts the MAX_PATH limit, so files that write() created under long paths can be
// removed too.
TempDir::~TempDir() { removeTree(L"\\\\?\\" + path_); }

std::wstring TempDir::write(const std::wstring& name, const std::string& bytes) const {
    const std::wstring full = path_ + L"\\" + name;
    // MAX_PATH, 260, counts the terminator, so 259 characters is the longest path opened plainly.
    // The caller gets the path without the prefix.
    const std::wstring open = full.size() >= MAX_PATH ? L"\\\\?\\" + full : full;
    const HANDLE file = CreateFileW(open.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        // WriteFile takes a 32-bit count, so large content goes out in pieces of at most 1 GiB:
        // 2.5 GiB takes at least three calls.
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0) break;
        done += wrote;
    }
    CloseHandle(file);
    return full;
}

std::string readFile(const std::wstring& path) {
    const std::wstring open = path.size() >= MAX_PATH ? L"\\\\?\\" + path : path;
    const HANDLE file = CreateFileW(open.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // Distinguishes a file that cannot be opened from an empty one, which reads as an empty
    // string.
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char buffer[1 << 16];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

bool fileExists(const std::wstring& path) {
    const std::wstring open = path.size() >= MAX_PATH ? L"\\\\?\\" + path : path;
    // A folder counts as existing too, since just the attributes are asked for.
    return GetFileAttributesW(open.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string utf8(const std::wstring& text) { return widgets::narrow(text); }
std::wstring wide(const std::string& text) { return widgets::widen(text); }

std::wstring clipboardText() {
    // The program has written it by now; another reader may hold it briefly.
    bool opened = false;
    // Tries for about half a second, 50 times with 10 ms between.
    for (int attempt = 0; attempt < 50 && !(opened = OpenClipboard(nullptr) != 0); ++attempt) Sleep(10);
    if (!opened) return L"(the clipboard could not be opened)";
    std::wstring result;
    if (const HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* data = static_cast<const wchar_t*>(GlobalLock(block))) {
            // The block belongs to the clipboard, so the text is copied while locked and the block
            // is not freed. Without Unicode text the result stays empty.
            result = data;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return result;
}
void setClipboardText(const std::wstring& text) {
    // The clipboard takes data only from a window that owns it.
    static const HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    widgets::clipboard::setText(owner, text);
}

}  // namespace testing_windows
