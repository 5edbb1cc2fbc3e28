#include "application.hpp"

#include "dialog_seam.hpp"
#include "text.hpp"
#include "tform.hpp"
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

// Posted to the application's window when it was activated or given the
// keyboard, to pass both on once the windows it owns are back on screen.
constexpr UINT kPassActivation = WM_APP + 1;

bool canBeActivated(HWND window) { return window && IsWindowVisible(window) && IsWindowEnabled(window); }

// Gives the activation, and with it the keyboard, to the window last active
// among the application's own, else the main form (or a form it owns);
// a form disabled by its modal dialog hands over to that dialog.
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

void passActivation(HWND window, TForm* form) {
    if (IsIconic(window) || GetActiveWindow() != window) return;  // still minimized, or someone took it since
    HWND target = GetLastActivePopup(window);
    if (target == window || !canBeActivated(target)) target = form ? form->handle() : topOwnedWindow(window);
    if (target && !IsWindowEnabled(target)) target = GetWindow(target, GW_ENABLEDPOPUP);
    if (canBeActivated(target)) SetActiveWindow(target);
}

LRESULT CALLBACK applicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TForm* form = application().mainForm();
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
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            if (form) PostMessageW(form->handle(), WM_CLOSE, 0, 0);
            return 0;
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
    std::wstring name = path.substr(path.find_last_of(L"\\/:") == std::wstring::npos ? 0 : path.find_last_of(L"\\/:") + 1);
    name = name.substr(0, name.find(L'.'));
    if (name.empty()) return {};
    CharUpperBuffW(name.data(), 1);
    if (name.size() > 1) CharLowerBuffW(name.data() + 1, DWORD(name.size() - 1));
    return narrow(name);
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
    if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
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

int TApplication::run(TForm& mainForm, int showCommand) {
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
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    DialogSeam::messageBox(GetActiveWindow(), widen(errorBoxText(message)), widen(title_), MB_ICONSTOP | MB_OK);
}

std::string errorBoxText(const std::string& message) {
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.') return message;
    return message + '.';
}

}  // namespace widgets
