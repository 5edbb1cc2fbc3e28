#include "application.hpp"

#include "app_messages.hpp"
#include "dialog_seam.hpp"
#include "components/error_box.hpp"
#include "components/event_handlers.hpp"
#include "components/program_title.hpp"
#include "text.hpp"
#include "win32.hpp"

namespace widgets {

namespace {

constexpr wchar_t kApplicationClass[] = L"TApplication";

std::wstring programPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

bool canBeActivated(HWND window) { return window && IsWindowVisible(window) && IsWindowEnabled(window); }

// The topmost visible window the application's window owns.
HWND topOwnedWindow(HWND owner) {
    struct Search {
        HWND owner;
        HWND found;
    } search{owner, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            if (GetWindow(window, GW_OWNER) != s.owner || !IsWindowVisible(window)) return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Gives the activation, and with it the keyboard, to the window last active
// among the application's own, else the main form (or a form it owns);
// a form disabled by its modal dialog hands over to that dialog.
void passActivation(HWND window, MainWindow* form) {
    if (IsIconic(window) || GetActiveWindow() != window) return;  // still minimized, or someone took it since
    HWND target = GetLastActivePopup(window);
    if (target == window || !canBeActivated(target)) target = form ? form->handle() : topOwnedWindow(window);
    if (target && !IsWindowEnabled(target)) target = GetWindow(target, GW_ENABLEDPOPUP);
    if (canBeActivated(target)) SetActiveWindow(target);
}

LRESULT CALLBACK applicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MainWindow* form = application().mainForm();
    switch (message) {
    case WM_ACTIVATE:
    case WM_SETFOCUS:
        // Clicking the taskbar button, restoring from an icon, or a window
        // manager that focuses the program's first window activates this
        // window, which is never seen: the form (or its dialog) takes over
        // as soon as it is on screen again, keyboard included.
        if (message == WM_SETFOCUS || LOWORD(wParam) != WA_INACTIVE) PostMessageW(window, kPassActivation, 0, 0);
        return 0;
    case kPassActivation:
        passActivation(window, form);
        return 0;
    case WM_SYSCOMMAND:
        // Close on the taskbar button's menu is a close request to the form.
        if (systemCommand(wParam) == SC_CLOSE) {
            if (form) PostMessageW(form->handle(), WM_CLOSE, 0, 0);
            return 0;
        }
        if (systemCommand(wParam) == SC_RESTORE) {
            // Restored, with its forms shown again: the activation passes on
            // at once, not posted. Under Wine the window manager's word that
            // this window has the keyboard may come next, and Wine hands the
            // keyboard to the window that has the focus by then; while that
            // is still this one, which cannot take it, no window gets it.
            const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
            passActivation(window, form);
            return result;
        }
        break;
    case WM_CLOSE:
        if (form) PostMessageW(form->handle(), WM_CLOSE, 0, 0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

TApplication& application() {
    static TApplication instance;
    return instance;
}

TApplication::TApplication() : title_(titleFromProgramPath(programPath())) {}

std::string TApplication::titleFromProgramPath(const std::wstring& path) {
    const auto upper = [](std::u16string text) {
        CharUpperBuffW(reinterpret_cast<wchar_t*>(text.data()), DWORD(text.size()));
        return text;
    };
    const auto lower = [](std::u16string text) {
        CharLowerBuffW(reinterpret_cast<wchar_t*>(text.data()), DWORD(text.size()));
        return text;
    };
    const std::u16string title = components::programTitle(std::u16string(path.begin(), path.end()), upper, lower);
    return narrow(std::wstring(title.begin(), title.end()));
}

HWND TApplication::handle() {
    if (handle_) return handle_;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = applicationProc;
    wc.hInstance = instance;
    wc.lpszClassName = kApplicationClass;
    wc.hIcon = LoadIconW(instance, L"MAINICON");
    if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hIconSm = wc.hIcon;
    RegisterClassExW(&wc);
    // Shown but of no size, so only its taskbar button is seen; forms are
    // owned by it and so have none of their own.
    const int cx = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int cy = GetSystemMetrics(SM_CYSCREEN) / 2;
    handle_ = CreateWindowExW(0, kApplicationClass, widen(title_).c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, cx, cy, 0, 0,
                              nullptr, nullptr, instance, nullptr);
    // Maximize is not offered on the taskbar button's menu either.
    const HMENU menu = GetSystemMenu(handle_, FALSE);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    return handle_;
}

int TApplication::run(MainWindow& mainForm, int showCommand) {
    mainForm_ = &mainForm;
    ShowWindow(handle(), SW_SHOWNOACTIVATE);
    mainForm.show(showCommand == SW_SHOWDEFAULT ? SW_SHOWNORMAL : showCommand);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        const HWND form = mainForm_ ? mainForm_->handle() : nullptr;
        // The form's keyboard (Tab, the mnemonic S, Enter) as in a dialog.
        if (form && IsDialogMessageW(form, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    mainForm_ = nullptr;
    return 0;
}

void TApplication::mainFormClosed() {
    if (mainForm_) PostQuitMessage(0);
}

void TApplication::handleException(std::exception_ptr error) {
    if (const auto text = components::errorBoxText(error)) {
        DialogSeam::messageBox(GetActiveWindow(), widen(*text), widen(title_), MB_ICONSTOP | MB_OK);
    }
}

}  // namespace widgets

void components::reportHandlerError(std::exception_ptr error) { widgets::application().handleException(error); }
