// The real main form, its run and its close, with the system's own dialogs
// answered from inside the process: the shared scenarios
// (tests/form_scenarios.hpp) through a Win32 driver, then what only Windows
// shows (the window's styles, the taskbar, the icon, keys, the dialogs).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../form_scenarios.hpp"
#include "application.hpp"
#include "form_fixture.hpp"
#include "program_caption.hpp"
#include "recorded_dialogs.hpp"
#include "dpi.hpp"
#include "test_support.hpp"
#include "torbl.hpp"
#include "tstrings.hpp"

#include <commctrl.h>
#include <commdlg.h>

using namespace testing_windows;

namespace {

constexpr wchar_t kQuestion[] = L"Salvati Fisierul Subtitrat curatat ?";

struct FormFixture : testing_windows::ShownForm {
    // Presses Start with the open dialog answering `path`.
    void runOn(const std::wstring& path, std::vector<Answer> boxes = {}) {
        OpenDialogs dialogs({{path}});
        MessageBoxes answers(std::move(boxes));
        pressStart();
        ASSERT_EQ(dialogs.shown().size(), 1u);
    }
    // A close request, as from the title bar; true if the form closed.
    bool closeWith(std::vector<Answer> answers, std::vector<ShownBox>* shown = nullptr) {
        MessageBoxes boxes(std::move(answers));
        SendMessageW(form->handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        pump();
        if (shown) *shown = boxes.shown();
        return isClosed(form->handle());
    }
    RECT frame() const {
        RECT r;
        GetWindowRect(form->handle(), &r);
        return r;
    }

};

// What the shared scenarios need of the Win32 front end.
class Win32FormDriver : public orbelin::testing::FormDriver {
public:
    Win32FormDriver(TORBL& form, const TempDir& dir) : form_(form), dir_(dir) {}

    std::string pathOf(const std::string& name) const override { return utf8(dir_.path() + L"\\" + wide(name)); }
    void write(const orbelin::testing::FormFile& file) override {
        if (file.bytes) {
            dir_.write(wide(file.name), *file.bytes);
        } else {
            CreateDirectoryW(wide(pathOf(file.name)).c_str(), nullptr);
        }
    }
    void removeFolder(const std::string& name) override { RemoveDirectoryW(wide(pathOf(name)).c_str()); }
    std::optional<std::string> read(const std::string& name) const override {
        const DWORD attributes = GetFileAttributesW(wide(pathOf(name)).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
        return readFile(wide(pathOf(name)));
    }
    void setClipboard(const std::string& text) override { setClipboardText(wide(text)); }
    std::string clipboard() const override { return utf8(clipboardText()); }
    std::vector<std::string> pressStart(const std::optional<std::string>& path) override {
        OpenDialogs dialogs({path ? OpenAnswer{wide(*path)} : OpenAnswer{}});
        MessageBoxes boxes({Answer::Ok, Answer::Ok});
        SendMessageW(form_.v->handle(), BM_CLICK, 0, 0);
        pump();  // the program waits for input again
        if (dialogs.shown().size() != 1) return {"<the open dialog was shown " + std::to_string(dialogs.shown().size()) + " times>"};
        return texts(boxes);
    }
    bool requestClose(const std::optional<orbelin::testing::Reply>& reply, std::vector<std::string>& shown) override {
        using orbelin::testing::Reply;
        std::vector<Answer> answers;
        if (reply) {
            answers = {*reply == Reply::Yes ? Answer::Yes : *reply == Reply::No ? Answer::No : Answer::Cancel,
                       Answer::Ok};
        }
        MessageBoxes boxes(std::move(answers));
        SendMessageW(form_.handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        pump();
        shown = texts(boxes);
        return isClosed(form_.handle());
    }
    std::string caption() const override { return form_.caption(); }
    std::string gaugeText() const override { return utf8(form_.pro->text()); }
    std::vector<int> frame() const override {
        RECT r;
        GetWindowRect(form_.handle(), &r);
        return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
    }
    std::vector<int> compactSize() const override {
        // The row, 345 x 22, in the system's fixed frame.
        const RECT sides = widgets::dpi::frameAt(DWORD(GetWindowLongW(form_.handle(), GWL_STYLE)),
                                                 DWORD(GetWindowLongW(form_.handle(), GWL_EXSTYLE)), 96);
        return {345 + sides.left + sides.right, 22 + sides.top + sides.bottom};
    }
    bool resultListCoversTheWindow() const override {
        RECT client, list, outer;
        GetClientRect(form_.handle(), &client);
        GetClientRect(form_.m2->handle(), &list);
        GetWindowRect(form_.m2->handle(), &outer);  // its scroll bar included
        const auto at = [&](LONG x, LONG y) { return ChildWindowFromPointEx(form_.handle(), POINT{x, y}, CWP_SKIPINVISIBLE); };
        return IsWindowVisible(form_.m2->handle()) && !IsWindowVisible(form_.m1->handle()) &&
               outer.right - outer.left == client.right && list.bottom % 16 == 0 &&  // whole rows only
               outer.bottom - outer.top > client.bottom - 16 && at(5, 5) == form_.m2->handle() &&
               at(100, 10) == form_.m2->handle();
    }
    bool tabFocusesTheResultList() override {
        MSG tab{form_.handle(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
        IsDialogMessageW(form_.handle(), &tab);
        return GetFocus() == form_.m2->handle();
    }

private:
    static std::vector<std::string> texts(const MessageBoxes& boxes) {
        std::vector<std::string> all;
        for (const ShownBox& box : boxes.shown()) all.push_back(utf8(box.text));
        return all;
    }

    TORBL& form_;
    const TempDir& dir_;
};

class FormScenarios : public FormFixture, public ::testing::WithParamInterface<orbelin::testing::FormScenario> {};

// The shared table of what the form does, as on every platform.
TEST_P(FormScenarios, Play) {
    Win32FormDriver driver(*form, dir);
    const std::vector<std::string> faults = orbelin::testing::playScenario(GetParam(), *form, driver);
    std::string all;
    for (const std::string& fault : faults) all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << all;
}

INSTANTIATE_TEST_SUITE_P(Table, FormScenarios, ::testing::ValuesIn(orbelin::testing::formScenarios()),
                         [](const auto& info) { return info.param.name; });

// Keys typed on the keyboard, as the system delivers them: to the window
// with the focus, or to the active window as system keys when none has it.
void type(std::initializer_list<WORD> chord) {
    std::vector<INPUT> inputs;
    for (const WORD key : chord) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        inputs.push_back(down);
    }
    // Keys are released in the reverse of the order they were pressed: for Ctrl and C the events
    // are Ctrl down, C down, C up, Ctrl up. The iterator steps back before it is read, so the end
    // itself is not dereferenced.
    for (auto key = chord.end(); key != chord.begin();) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *--key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(up);
    }
    // One call for the whole chord keeps its events together: the system does not put other
    // keyboard or mouse input between them.
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Handles what is queued the way the program's message loop does.
void pumpAsTheProgram(const widgets::TForm& form) {
    // SendInput only queues the keys with the system, and they may arrive after the first look at
    // the queue. Five rounds with a 20 ms pause give them about 100 ms, and PeekMessageW does not
    // block when nothing comes.
    for (int round = 0; round < 5; ++round) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The dialog manager sees each message first, since it is what turns Tab, Enter and
            // the S of Start into focus moves and presses. What it has handled must not be
            // dispatched a second time.
            if (IsDialogMessageW(form.handle(), &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

TEST_F(FormFixture, CompactWindowIsCentredAroundItsRow) {
    // The design's 353 x 49 was made around a sizeable frame; the fixed one
    // is thinner and goes around the row of Start and the gauge, 345 x 22.
    const RECT r = frame();
    RECT client;
    GetClientRect(form->handle(), &client);
    EXPECT_EQ(client.right, 345);
    EXPECT_EQ(client.bottom, 22);
    const RECT sides = widgets::dpi::frameAt(DWORD(GetWindowLongW(form->handle(), GWL_STYLE)),
                                             DWORD(GetWindowLongW(form->handle(), GWL_EXSTYLE)), 96);
    const int width = 345 + sides.left + sides.right, height = 22 + sides.top + sides.bottom;
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
    EXPECT_EQ(r.left, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2));
    EXPECT_EQ(r.top, std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2));
    EXPECT_EQ(form->caption(), ORBELIN_CAPTION);
    EXPECT_TRUE(IsWindowVisible(form->v->handle()));
    EXPECT_TRUE(IsWindowVisible(form->pro->handle()));
    EXPECT_FALSE(IsWindowVisible(form->m2->handle()));
    EXPECT_FALSE(IsWindowVisible(form->ed->handle()));
    EXPECT_EQ(GetFocus(), form->v->handle()) << "Start takes the focus";
}

TEST_F(FormFixture, CentredOnlyAtTheFirstShow) {
    form->setLeft(10);
    form->setTop(20);
    form->show();
    EXPECT_EQ(frame().left, 10);
    EXPECT_EQ(frame().top, 20);
}

TEST_F(FormFixture, FixedFrameWithMaximizeGreyedInTitleBarAndSystemMenu) {
    const LONG style = GetWindowLongW(form->handle(), GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the compact window keeps its shape";
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX) << "without it the title bar's button is greyed";
    const HMENU menu = GetSystemMenu(form->handle(), FALSE);
    EXPECT_TRUE(GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(FormFixture, TaskbarShowsTheApplicationNotTheForm) {
    const HWND app = widgets::application().handle();
    EXPECT_EQ(GetWindow(form->handle(), GW_OWNER), app) << "an owned window has no taskbar button";
    EXPECT_FALSE(GetWindowLongW(form->handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
    std::wstring program(MAX_PATH, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), MAX_PATH));
    EXPECT_EQ(titleOfThisProgram(), wide(widgets::TApplication::titleFromProgramPath(program)));
    EXPECT_EQ(widgets::TApplication::titleFromProgramPath(L"C:\\Program Files\\x\\ORBELIN.EXE"), "Orbelin");
    // The rule is the shared components::programTitle; here, with the
    // system's letter case, past ASCII too.
    EXPECT_EQ(widgets::TApplication::titleFromProgramPath(L"d:\\\u00C9CRAN.v2.exe"), "\xC3\x89" "cran");
    const HICON mainIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    ASSERT_NE(mainIcon, nullptr) << "the MAINICON resource";
    EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(app, GCLP_HICON)), mainIcon);
}

// Every size of the icon loads as drawn (the 256-pixel one is stored as a
// PNG): a point on the card shows the card's blue.
TEST(ProgramIcon, EverySizeLoadsAndShowsTheCard) {
    for (const int size : {16, 32, 48, 256}) {
        // Loaded without LR_SHARED, so this icon belongs to the test and is destroyed below.
        // LoadIconW would not do here, as it gives only the system's standard icon size.
        const auto icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        // GetIconInfo makes copies of the colour and mask bitmaps, and the caller has to delete
        // both. They are deleted before the row count is asserted, so a failure there leaks
        // nothing.
        ASSERT_TRUE(GetIconInfo(icon, &info)) << size;
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        format.bmiHeader.biWidth = size;
        format.bmiHeader.biHeight = -size;  // top row first
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        std::vector<RGBQUAD> pixels(size_t(size) * size);
        const HDC screen = GetDC(nullptr);
        const int rows = GetDIBits(screen, info.hbmColor, 0, size, pixels.data(), &format, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
        ASSERT_EQ(rows, size) << size;
        // The point is column 24, row 200 of the 256-pixel drawing, scaled down with integer
        // division. At size 16 that is row 12, column 1, so index 12 * 16 + 1 = 193; at size 48 it
        // is row 37, column 4. The index counts from the top because the height was given as
        // negative.
        const RGBQUAD card = pixels[size_t(size * 200 / 256) * size + size * 24 / 256];
        EXPECT_EQ((std::vector<int>{card.rgbRed, card.rgbGreen, card.rgbBlue}), (std::vector<int>{68, 68, 138}))
            << "at size " << size;
    }
}

TEST_F(FormFixture, StartKeysPressIt) {
    // Each key the dialog manager turns into a press; the dialog is cancelled.
    struct Key {
        const char* name;
        UINT message;
        WPARAM key;
    };
    for (const Key k : {Key{"s", WM_CHAR, 's'}, Key{"S", WM_CHAR, 'S'}, Key{"Alt+S", WM_SYSCHAR, 's'},
                        Key{"Enter", WM_KEYDOWN, VK_RETURN}}) {
        // Cancelling loads nothing, so Start stays enabled and the next key in the table can press
        // the same button again.
        OpenDialogs dialogs({OpenAnswer{}});
        SetFocus(form->v->handle());
        // The last part of the key data matters: bit 29 says that Alt is held, as it is for a
        // WM_SYSCHAR. The other messages carry a plain repeat count of 1.
        MSG msg{form->v->handle(), k.message, k.key, k.message == WM_SYSCHAR ? LPARAM(1) << 29 : 1, 0, {}};
        if (!IsDialogMessageW(form->handle(), &msg)) DispatchMessageW(&msg);
        pump();
        EXPECT_EQ(dialogs.shown().size(), 1u) << k.name;
    }
    {
        // Space is the button's own key: down and up on the focused button.
        OpenDialogs dialogs({OpenAnswer{}});
        SetFocus(form->v->handle());
        SendMessageW(form->v->handle(), WM_KEYDOWN, VK_SPACE, 1);
        // Bits 30 and 31 mark the key as having been down and as now being released, which is what
        // a real key-up carries.
        SendMessageW(form->v->handle(), WM_KEYUP, VK_SPACE, 1 | (3u << 30));
        pump();
        EXPECT_EQ(dialogs.shown().size(), 1u) << "Space";
    }
    EXPECT_TRUE(form->v->isEnabled());
}

TEST_F(FormFixture, OpenDialogAsDescribedRemembersNameAndFilter) {
    const std::wstring missing = dir.path() + L"\\missing.sub";
    {
        OpenDialogs dialogs({{}, {missing, 1}, {}});
        MessageBoxes boxes({Answer::Ok});
        pressStart();
        pressStart();
        pressStart();
        ASSERT_EQ(dialogs.shown().size(), 3u);
        const ShownOpenDialog& first = dialogs.shown()[0];
        EXPECT_EQ(first.caption, L"Deschide fiserul Subtitrat....");
        EXPECT_EQ(first.filters, (std::vector<std::wstring>{L"Subtitrari", L"Alte Tipuri"}));
        EXPECT_EQ(first.selectedFilter, 0);
        EXPECT_EQ(first.fileName, L"");
        // Centred horizontally, a third of the way down the screen.
        const int w = first.frame.right - first.frame.left, h = first.frame.bottom - first.frame.top;
        EXPECT_EQ(first.frame.left, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2));
        EXPECT_EQ(first.frame.top, std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 3));
        // After the failed open: the chosen name and filter come back.
        const ShownOpenDialog& third = dialogs.shown()[2];
        EXPECT_EQ(third.selectedFilter, 1);
        EXPECT_EQ(third.fileName, L"missing.sub");
        ASSERT_EQ(boxes.shown().size(), 1u);
    }
    const auto requests = widgets::RecordedDialogs::takeOpenFiles();
    ASSERT_EQ(requests.size(), 3u);
    const auto& r = requests[0];
    EXPECT_EQ(r.filter, std::wstring(L"Subtitrari\0*.txt;*.sub\0Alte Tipuri\0*.*\0\0", 40));
    // The form's default extension stays with the component, which completes
    // a typed name by the shared rule; the system's dialog gets none.
    EXPECT_EQ(form->op->defaultExt(), "*.txt;*.sub");
    EXPECT_EQ(r.defaultExt, L"");
    EXPECT_EQ(r.initialDir, L"");
    EXPECT_EQ(r.maxFile, 32767u);
    EXPECT_EQ(r.owner, form->handle());
    EXPECT_TRUE(r.flags & OFN_EXPLORER);
    EXPECT_TRUE(r.flags & OFN_HIDEREADONLY);
    EXPECT_FALSE(r.flags & (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR));
    EXPECT_EQ(requests[2].startName, missing);
    EXPECT_EQ(requests[2].filterIndex, 2u);
    EXPECT_TRUE(form->v->isEnabled()) << "nothing was loaded";
}

TEST_F(FormFixture, UnreadableFileShowsTheErrorBoxAndKeepsStart) {
    const std::wstring missing = dir.path() + L"\\nothere.sub";
    MessageBoxes boxes({Answer::Ok});
    {
        OpenDialogs dialogs({{missing}});
        pressStart();
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, titleOfThisProgram());
    EXPECT_EQ(boxes.shown()[0].text, L"Cannot open file " + missing + L".");
    EXPECT_EQ(boxes.shown()[0].buttons, std::vector<int>{IDOK});
    // Taking the record here also clears it, so the check at the end of the test sees only what
    // the close would have added.
    const auto shown = widgets::RecordedDialogs::takeMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].flags, UINT(MB_ICONSTOP | MB_OK));
    EXPECT_TRUE(form->v->isEnabled());
    EXPECT_EQ(form->m1->items().count(), 0u);
    EXPECT_TRUE(closeWith({})) << "no run: the form closes without a question";
    EXPECT_TRUE(widgets::RecordedDialogs::takeMessageBoxes().empty());
}

// Whether a window is ever painted while disabled, as it arrives.
class DisabledPaintWatch {
public:
    explicit DisabledPaintWatch(HWND window) : window_(window) {
        SetWindowSubclass(window_, &DisabledPaintWatch::proc, 2, reinterpret_cast<DWORD_PTR>(this));
    }
    ~DisabledPaintWatch() { RemoveWindowSubclass(window_, &DisabledPaintWatch::proc, 2); }
    DisabledPaintWatch(const DisabledPaintWatch&) = delete;
    DisabledPaintWatch& operator=(const DisabledPaintWatch&) = delete;
    [[nodiscard]] bool seen() const { return seen_; }

private:
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
        if (message == WM_PAINT && !IsWindowEnabled(window)) reinterpret_cast<DisabledPaintWatch*>(self)->seen_ = true;
        return DefSubclassProc(window, message, wParam, lParam);
    }

    HWND window_;
    bool seen_ = false;
};

// Start looks disabled from the moment the file is chosen; a load that
// fails leaves it enabled, looking so, with the keyboard.
TEST_F(FormFixture, StartLooksDisabledOnlyWhileTheFileLoads) {
    SetFocus(form->v->handle());
    const std::wstring missing = dir.path() + L"\\nothere.sub";
    MessageBoxes boxes({Answer::Ok});
    {
        DisabledPaintWatch watch(form->v->handle());
        OpenDialogs dialogs({{missing}});
        pressStart();
        EXPECT_TRUE(watch.seen()) << "Start was not drawn disabled before the load";
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    widgets::RecordedDialogs::takeMessageBoxes();
    EXPECT_TRUE(form->v->isEnabled());
    EXPECT_FALSE(form->v->shownDisabled());
    EXPECT_TRUE(IsWindowEnabled(form->v->handle()));
    EXPECT_EQ(GetFocus(), form->v->handle());
}

TEST_F(FormFixture, TypedNameWithoutExtensionOpensTheFileWithADefaultExtension) {
    // Under each filter: "Subtitrari" (*.txt;*.sub) and "Alte Tipuri" (*.*).
    for (const int filter : {0, 1}) {
        SCOPED_TRACE(filter);
        TempDir files;
        files.write(L"oneline.sub", "{1}{2}found\r\n");
        form = std::make_unique<TORBL>();
        form->show();
        pump();
        OpenDialogs dialogs({{files.path() + L"\\oneline", filter}});
        MessageBoxes boxes;
        pressStart();
        EXPECT_TRUE(boxes.shown().empty()) << (boxes.shown().empty() ? "" : utf8(boxes.shown()[0].text));
        ASSERT_EQ(form->m2->items().count(), 1u);
        EXPECT_EQ(form->m2->items()[0], "found");
        EXPECT_EQ(form->caption(), orbelin::testing::expectedCaption("oneline.sub"));
    }
}

// The list control and the gauge's own text after a run; resizing keeps
// the list filling the window.
TEST_F(FormFixture, AfterARunTheListControlHoldsTheLinesAndFollowsTheWindow) {
    runOn(dir.write(L"film.sub", "{1}{2}Good evening.\r\n{3}{4}How are you?\n{5}last"));
    EXPECT_EQ(SendMessageW(form->m2->handle(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(form->pro->text(), L"100%");
    form->setOuterWidth(700);
    RECT client, list;
    GetClientRect(form->handle(), &client);
    GetClientRect(form->m2->handle(), &list);
    EXPECT_EQ(list.right, client.right);
}

TEST_F(FormFixture, AfterARunTabReachesTheListAndItsKeysWork) {
    // The second line holds a valid UTF-8 letter, the third a lone byte 0xE3, which is not valid
    // UTF-8. The copies below therefore go through both ways of turning a line into clipboard
    // text.
    const std::wstring path = dir.write(L"keys.sub", "{1}{2}first\r\n{3}{4}Bun\xC4\x83 seara\r\n{5}{6}Bun\xE3\r\n");
    // SendInput types into the foreground window, so the form has to be that window before the
    // first key.
    SetForegroundWindow(form->handle());
    pumpAsTheProgram(*form);
    ASSERT_EQ(GetFocus(), form->v->handle());
    runOn(path);
    pumpAsTheProgram(*form);
    EXPECT_NE(GetFocus(), form->v->handle()) << "Start is disabled";
    EXPECT_NE(GetFocus(), nullptr) << "the form keeps the keyboard";

    type({VK_TAB});
    pumpAsTheProgram(*form);
    ASSERT_EQ(GetFocus(), form->m2->handle());
    type({VK_DOWN});
    pumpAsTheProgram(*form);
    EXPECT_EQ(form->m2->itemIndex(), 0) << "the first key selects the current row";
    type({VK_DOWN});
    pumpAsTheProgram(*form);
    EXPECT_EQ(form->m2->itemIndex(), 1) << "Down selects the next row";

    // Ctrl+C copies the selected line as it is shown: UTF-8 as UTF-8, other
    // bytes through the ANSI code page.
    setClipboardText(L"before");
    type({VK_CONTROL, 'C'});
    pumpAsTheProgram(*form);
    EXPECT_EQ(clipboardText(), L"Bun\u0103 seara");
    type({VK_DOWN});
    type({VK_CONTROL, 'C'});
    pumpAsTheProgram(*form);
    wchar_t ansi[8] = {};
    // The expected text is converted at run time because what 0xE3 stands for depends on the
    // system's code page. The 4 counts bytes without the terminator; the zeroed buffer supplies
    // the end.
    MultiByteToWideChar(CP_ACP, 0, "Bun\xE3", 4, ansi, 8);
    EXPECT_EQ(clipboardText(), ansi);
    EXPECT_EQ(form->m2->items()[2], "Bun\xE3") << "the bytes stay the file's";
}

TEST_F(FormFixture, KeyboardComesBackWhenTheApplicationWindowIsActivated) {
    // Restoring from the taskbar or the desktop's icon, or a window manager
    // focusing the program's first window, activates the application's
    // window, which is never seen. (Minimizing needs a window manager: the
    // window test does it for real.)
    const HWND app = widgets::application().handle();
    SetActiveWindow(app);
    pumpAsTheProgram(*form);
    EXPECT_EQ(GetActiveWindow(), form->handle());
    EXPECT_EQ(GetFocus(), form->v->handle()) << "before a run: Start";
    {
        OpenDialogs dialogs({OpenAnswer{}});
        // The dialog opens inside the pump that follows and holds it until it is answered, so the
        // helper with the answer has to be in place before the key is typed.
        type({'S'});
        pumpAsTheProgram(*form);
        EXPECT_EQ(dialogs.shown().size(), 1u) << "S opens the dialog at once";
    }
    pumpAsTheProgram(*form);
    EXPECT_EQ(GetFocus(), form->v->handle()) << "after the dialog: Start again";

    runOn(dir.write(L"min.sub", "{1}{2}x\r\n"));
    SetActiveWindow(app);
    pumpAsTheProgram(*form);
    EXPECT_EQ(GetActiveWindow(), form->handle());
    EXPECT_EQ(GetFocus(), form->m2->handle()) << "after a run: the list";
}

TEST_F(FormFixture, AnEmptyFilesRunShowsTheGaugeAtZero) {
    runOn(dir.write(L"empty.txt", ""));
    EXPECT_EQ(form->pro->text(), L"0%");
}

TEST_F(FormFixture, UnicodeNameAndUtf16Text) {
    // A UTF-16 file with its mark, under a name no code page holds.
    const std::wstring name = L"\u0219\u021b\u4e2d\U0001F600.sub";
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : std::u16string(u"{1}{\u0103}\u0219ir\r\n")) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    const std::wstring path = dir.write(name, bytes);
    runOn(path);
    ASSERT_EQ(form->m2->items().count(), 1u);
    EXPECT_EQ(form->m2->items().displayText(0), L"\u0219ir");
    EXPECT_EQ(form->caption(), orbelin::testing::expectedCaption(utf8(name)));
    EXPECT_EQ(clipboardText(), L"{\u0103}");
    EXPECT_TRUE(closeWith({Answer::Yes}));
    std::string expected = "\xFF\xFE";
    for (const char16_t c : std::u16string(u"\u0219ir\r\n")) {
        expected += char(c & 0xFF);
        expected += char(c >> 8);
    }
    EXPECT_EQ(readFile(path + L".clean"), expected);
}

TEST_F(FormFixture, EightBitTextReachesTheClipboardInTheAnsiCodePage) {
    const std::wstring path = dir.write(L"ansi.sub", "{1}{\xE9}x\r\n");
    runOn(path);
    wchar_t expected[4] = {};
    MultiByteToWideChar(CP_ACP, 0, "{\xE9}", 3, expected, 4);
    EXPECT_EQ(clipboardText(), expected);
}

TEST(LinesOfTheForm, PathsBeyondTwoHundredSixtyCharacters) {
    // Not through the dialog, whose buffer holds 260 characters; the lists
    // hand any path to the core, which opens it as a long path.
    TempDir dir;
    std::wstring folder = dir.path();
    // Each round adds 41 characters, a backslash and 40 letters, and a new letter per level. From
    // a path of 50 characters it takes seven rounds to reach 337. CreateDirectoryW makes one level
    // at a time, so each folder is created as soon as its name is added.
    for (int i = 0; folder.size() < 300; ++i) {
        folder += L"\\" + std::wstring(40, wchar_t(L'a' + i));
        CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
    }
    const std::wstring path = folder + L"\\film \u0219.sub";
    // The helper wants a name relative to its own folder, so that folder's path and the backslash
    // after it are taken off.
    dir.write(path.substr(dir.path().size() + 1), "{1}{2}far away\r\n");
    widgets::TStrings source;
    source.loadFromFile(utf8(path));
    ASSERT_EQ(source.count(), 1u);
    EXPECT_EQ(source[0], "{1}{2}far away");
    source.saveToFile(utf8(path + L".clean"));
    EXPECT_EQ(readFile(path + L".clean"), "{1}{2}far away\r\n");
}

// The question's look, and its answers by key and by the box's own close
// (its buttons' answers are in the shared scenarios).
struct CloseCase {
    const char* name;
    std::vector<Answer> answers;
    // Closing and saving are separate outcomes: Yes does both, No closes without writing, and
    // Cancel does neither.
    bool closes;
    bool saves;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

// The fixture is already a googletest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CloseAnswers : public FormFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseAnswers, QuestionDecides) {
    const CloseCase& c = GetParam();
    // A bare CR ends a line too, so the two in a row make an empty third line and the list holds
    // four. On saving each line gets CR LF, the last one included, whatever ended it in the
    // source.
    const std::wstring path = dir.write(L"film.sub", "{1}{2}One\n{3}{4}Two\r\rThree");
    runOn(path);
    std::vector<ShownBox> shown;
    EXPECT_EQ(closeWith(c.answers, &shown), c.closes);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"Confirm");
    EXPECT_EQ(shown[0].text, kQuestion);
    EXPECT_EQ(shown[0].buttons, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(shown[0].focusedButton, IDYES) << "Yes is the default";
    EXPECT_TRUE(shown[0].ownerDisabled) << "the box is modal over the window";
    const auto records = widgets::RecordedDialogs::takeMessageBoxes();
    ASSERT_EQ(records.size(), 1u);
    // The masks pick out the button set and the icon, so other flags in the request do not affect
    // the comparison.
    EXPECT_EQ(records[0].flags & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
    if (c.saves) {
        EXPECT_EQ(readFile(path + L".clean"), "One\r\nTwo\r\n\r\nThree\r\n");
    } else {
        EXPECT_FALSE(fileExists(path + L".clean"));
    }
    if (!c.closes) {
        // The window stays as it was, and the next close asks again.
        EXPECT_TRUE(IsWindowVisible(form->handle()));
        EXPECT_EQ(form->m2->items().count(), 4u);
        EXPECT_TRUE(closeWith({Answer::No}, &shown));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseAnswers,
                         ::testing::Values(CloseCase{"Enter", {Answer::Enter}, true, true},
                                           CloseCase{"Escape", {Answer::Escape}, false, false},
                                           CloseCase{"CloseBox", {Answer::CloseBox}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
