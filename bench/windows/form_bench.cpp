// Drives the real main form under Wine, with the system's open dialog
// answered from inside the process, and prints how the cleaning run
// compares with the core pipeline alone on the same file, in the same
// process, round after round in turns.
//
//     orbelin_form_bench [--phases] FILE [ROUNDS]      (ROUNDS default 3)
//
// Each round prints "form MS core MS": the form from the dialog's close to
// the results window painted, then the core's load, clean and save.
// --phases also takes the form's run apart, step by step as its Start
// handler goes, on a form of its own, and prints each step to stderr,
// then times 100 repaints of the gauge alone (a run makes 101).
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "../process.hpp"
#include "orbelin/cleaning.hpp"
#include "orbelin/line_file.hpp"
#include "recorded_dialogs.hpp"
#include "torbl.hpp"

#include <commctrl.h>
#include <dlgs.h>

namespace {

LARGE_INTEGER now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

double millisecondsBetween(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

std::wstring wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// When the dialog goes, the run starts: what comes before is the user's.
LARGE_INTEGER dialogClosed;

LRESULT CALLBACK watchDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_DESTROY) dialogClosed = now();
    return DefSubclassProc(window, message, wParam, lParam);
}

// The gauge's repaints, counted from outside it.
int gaugePaints = 0;

LRESULT CALLBACK countPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_PAINT) ++gaugePaints;
    return DefSubclassProc(window, message, wParam, lParam);
}

// From the dialog's close to the results window painted.
double runForm(const std::wstring& path) {
    auto form = std::make_unique<TORBL>();
    form->show();
    pump();
    widgets::RecordedDialogs::onOpenDialogShown = [&](HWND dialog) {
        SetWindowSubclass(dialog, watchDialog, 1, 0);
        SendMessageW(dialog, CDM_SETCONTROLTEXT, GetDlgItem(dialog, cmb13) ? cmb13 : edt1, LPARAM(path.c_str()));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    };
    form->v->click();
    form->repaint();  // the results window's first paint, list included
    GdiFlush();
    const LARGE_INTEGER painted = now();
    widgets::RecordedDialogs::onOpenDialogShown = nullptr;
    widgets::RecordedDialogs::takeOpenFiles();
    if (!form->m2->isVisible()) throw std::runtime_error("the run did not reach the results window");
    return millisecondsBetween(dialogClosed, painted);
}

// The Start handler's steps after the dialog, one by one, timed apart.
void printFormPhases(const std::string& path) {
    auto form = std::make_unique<TORBL>();
    form->show();
    pump();
    gaugePaints = 0;
    SetWindowSubclass(form->pro->handle(), countPaints, 1, 0);
    const LARGE_INTEGER start = now();
    form->m1->items().loadFromFile(path);
    const LARGE_INTEGER loaded = now();
    form->v->setEnabled(false);
    form->pro->setMaxValue(int(form->m1->items().count()));
    for (std::size_t i = 0; i < form->m1->items().count(); ++i) {
        form->ed->setText(form->m1->items()[i]);
        form->f1->onFind(form->v);
        form->pro->setProgress(int(i + 1));
    }
    const LARGE_INTEGER cleaned = now();
    form->setTop(75);
    form->setLeft(120);
    form->setOuterHeight(400);
    form->setOuterWidth(550);
    form->m2->setAlign(widgets::TCoolListBox::alClient);
    form->m2->show();
    const LARGE_INTEGER shown = now();
    form->repaint();
    GdiFlush();
    const LARGE_INTEGER painted = now();
    const int runPaints = gaugePaints;
    // A run's 100 repaints of the gauge, alone.
    form->pro->setMaxValue(100);
    form->pro->setProgress(0);
    GdiFlush();
    const LARGE_INTEGER gaugeStart = now();
    for (int percent = 1; percent <= 100; ++percent) form->pro->setProgress(percent);
    GdiFlush();
    const LARGE_INTEGER gaugeDone = now();
    std::fprintf(stderr, "load %.1f clean %.1f show %.1f paint %.1f (gauge painted %d times) gauge 100 repaints %.1f\n",
                 millisecondsBetween(start, loaded), millisecondsBetween(loaded, cleaned),
                 millisecondsBetween(cleaned, shown), millisecondsBetween(shown, painted), runPaints,
                 millisecondsBetween(gaugeStart, gaugeDone));
}

// The core alone: load, clean every line, save.
double runCore(const std::string& path) {
    const LARGE_INTEGER start = now();
    const orbelin::LineList source = orbelin::loadLineFile(path);
    orbelin::LineList cleaned;
    orbelin::cleanLines(source, cleaned);
    orbelin::saveLineFile(cleaned, path + ".core");
    return millisecondsBetween(start, now());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args = orbelin::bench::programArguments(argc, argv);
    const bool phases = args.size() > 1 && args[1] == "--phases";
    if (phases) args.erase(args.begin() + 1);
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: %s [--phases] FILE [ROUNDS]\n", argv[0]);
        return 2;
    }
    const int rounds = args.size() == 3 ? std::stoi(args[2]) : 3;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    try {
        // Untimed, so neither side is charged for the process's first touch
        // of memory, which costs much under Wine.
        runCore(args[1]);
        for (int round = 0; round < rounds; ++round) {
            const double formMs = runForm(wide(args[1]));
            const double coreMs = runCore(args[1]);
            std::printf("form %.1f core %.1f\n", formMs, coreMs);
            std::fflush(stdout);
            if (phases) printFormPhases(args[1]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    DeleteFileW((wide(args[1]) + L".core").c_str());
    return 0;
}
