// Drives the real main form on Qt's offscreen platform, with the open dialog
// answered by script, and prints how the cleaning run compares with the core
// pipeline alone on the same file, in the same process; then how the result
// list copes with very long lines, against a line of 100 bytes.
//
//     orbelin_form_bench [LINES [PAUSE_MS]]      (default 1,000,000 lines, 2,000 ms)
//     orbelin_form_bench --run FILE   one run on FILE, its time alone, for
//                                     timing fresh processes (run_form_bench.sh)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "application.hpp"
#include "scripted_dialogs.hpp"
#include "orbelin/cleaning.hpp"
#include "orbelin/line_file.hpp"
#include "subtitle_text.hpp"
#include "torbl.hpp"

namespace {

using widgets::ScriptedDialogs;

// A value from /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == std::string(field) + ":") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// Forgets the peak so far, so the next VmHWM is the peak from now on.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void writeSubtitles(const QString& path, std::size_t lines) {
    std::ofstream(path.toStdString(), std::ios::binary) << orbelin::bench::makeSubtitleText(lines);
}

double millisecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// From the dialog's answer to the results window painted.
double runForm(TORBL& form, const QString& path) {
    ScriptedDialogs::queueOpenFile(path);
    return millisecondsOf([&] {
        form.v->click();
        form.repaint();  // the results window's first paint, list included
    });
}

// Median time of jumping to one end of the list and painting it.
double scrollAndPaint(TORBL& form, int rounds) {
    std::vector<double> times;
    form.m2->setFocus();
    for (int i = 0; i < rounds; ++i) {
        times.push_back(millisecondsOf([&] {
            QTest::keyClick(form.m2, i % 2 == 0 ? Qt::Key_End : Qt::Key_Home);
            form.m2->viewport()->repaint();
        }));
    }
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    return times[times.size() / 2];
}

std::unique_ptr<TORBL> newForm() {
    auto form = std::make_unique<TORBL>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) std::fputs("the form was never shown\n", stderr);
    return form;
}

double median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// Ten lines of `fillerBytes` bytes, one line of `bytes` bytes, ten more
// fillers: all of them in view at once in the results window.
constexpr int kFillerLines = 10;

void writeOneLongLine(const QString& path, std::size_t bytes, std::size_t fillerBytes) {
    const std::string codes = "{1025}{1090}";
    const std::string words = "Lorem ipsum dolor sit amet, consectetur adipiscing elit. ";
    auto lineOf = [&](std::size_t size) {
        std::string line = codes;
        while (line.size() < size) line += words;
        line.resize(size);
        return line + "\r\n";
    };
    std::ofstream out(path.toStdString(), std::ios::binary);
    const std::string filler = lineOf(fillerBytes);
    for (int i = 0; i < kFillerLines; ++i) out << filler;
    out << lineOf(bytes);
    for (int i = 0; i < kFillerLines; ++i) out << filler;
}

struct LongLineFigures {
    double runMs = 0;  // dialog's answer to the results window painted, the line measured once
    double repaintMs = 0;
    double endMs = 0;
    double homeMs = 0;
    double rightMs = 0;
};

// Medians over `rounds` of each step, with the long line selected and the
// view scrolled to its middle.
LongLineFigures timeLongLineSteps(TORBL& form, const QString& path, int rounds) {
    LongLineFigures figures;
    figures.runMs = runForm(form, path);
    QCoreApplication::processEvents();
    widgets::TCoolListBox& list = *form.m2;
    list.setFocus();
    list.setItemIndex(kFillerLines);
    QScrollBar* bar = list.horizontalScrollBar();
    bar->setValue(bar->maximum() / 2);
    list.viewport()->repaint();
    // Each round: an untimed step back to where it started, then the timed one.
    auto step = [&](Qt::Key back, Qt::Key key) {
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i) {
            if (back != Qt::Key_unknown) {
                QTest::keyClick(&list, back);
                list.viewport()->repaint();
            }
            times.push_back(millisecondsOf([&] {
                if (key != Qt::Key_unknown) QTest::keyClick(&list, key);
                list.viewport()->repaint();
            }));
        }
        return median(times);
    };
    figures.repaintMs = step(Qt::Key_unknown, Qt::Key_unknown);
    figures.endMs = step(Qt::Key_Home, Qt::Key_End);
    figures.homeMs = step(Qt::Key_End, Qt::Key_Home);
    figures.rightMs = step(Qt::Key_Left, Qt::Key_Right);
    return figures;
}

void reportLongLines(QTemporaryDir& dir) {
    struct Case {
        const char* name;
        std::size_t bytes;
        std::size_t fillerBytes = 100;
    };
    // The last case fills every row in view with a line of 4 KB.
    const Case cases[] = {{"100 B", 100},       {"1 KB", 1 << 10},   {"1 MB", 1 << 20},
                          {"20 MB", 20 << 20},  {"100 MB", 100 << 20}, {"all 4 KB", 4 << 10, 4 << 10}};
    constexpr int kRounds = 15;
    std::printf("\nresult list, one long line among %d lines of 100 bytes (last row: 4 KB), all in view, the view at "
                "the line's middle;\n"
                "medians of %d, in ms (step = key + repaint; each after an untimed step back)\n",
                2 * kFillerLines, kRounds);
    std::printf("%-8s %10s %10s %10s %10s %10s   %s\n", "line", "run+paint", "repaint", "End", "Home", "Right",
                "worst vs 100 B");
    LongLineFigures baseline;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("long-%1-%2.sub").arg(c.bytes).arg(c.fillerBytes));
        writeOneLongLine(path, c.bytes, c.fillerBytes);
        const double fileMiB = double(QFile(path).size()) / (1 << 20);
        auto form = newForm();
        QCoreApplication::processEvents();
        const long idleKiB = statusKiB("VmRSS");
        resetPeak();
        const LongLineFigures f = timeLongLineSteps(*form, path, kRounds);
        const double addedMiB = double(statusKiB("VmHWM") - idleKiB) / 1024;
        if (c.bytes == 100) baseline = f;
        const double worst = std::max({f.repaintMs / baseline.repaintMs, f.endMs / baseline.endMs,
                                       f.homeMs / baseline.homeMs, f.rightMs / baseline.rightMs});
        std::printf("%-8s %10.2f %10.3f %10.3f %10.3f %10.3f   %.2f\n", c.name, f.runMs, f.repaintMs, f.endMs, f.homeMs,
                    f.rightMs, worst);
        if (c.bytes == 100u << 20) {
            const double boundMiB = 2 * fileMiB + 64.0 * (2 * kFillerLines + 1) / (1 << 20);
            std::printf("memory added by the 100 MB line's run and steps: %.1f MiB   (target <= %.1f MiB: 2 x file + 64 B x "
                        "lines)\n",
                        addedMiB, boundMiB);
        }
        form.reset();
        QFile::remove(path);
    }
    std::printf("target: every step within 16 ms and within 2x of the 100 B line\n");
}

}  // namespace

// One run in a fresh process, as a user makes it: the form shown, the file
// picked, the results painted; prints the milliseconds of that run.
int runOnce(const QString& path) {
    auto form = newForm();
    QCoreApplication::processEvents();
    std::printf("%.3f\n", runForm(*form, path));
    ScriptedDialogs::takeMessages();
    return 0;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    widgets::TApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--run") return runOnce(QString::fromLocal8Bit(argv[2]));
    const QStringList args = app.arguments();
    const std::size_t lines = args.size() > 1 ? std::stoul(args[1].toStdString()) : 1'000'000;
    const int pauseMs = args.size() > 2 ? args[2].toInt() : 2000;

    QTemporaryDir dir;
    const QString big = dir.filePath("big.sub");
    const QString small = dir.filePath("small.sub");
    const QString typical = dir.filePath("typical.sub");
    writeSubtitles(big, lines);
    writeSubtitles(small, 1'000);
    writeSubtitles(typical, 2'000);
    const double fileMiB = double(QFile(big).size()) / (1 << 20);
    const auto idle = [&] { QThread::msleep(static_cast<unsigned long>(pauseMs)); };

    // Cold, as a user runs it: the process's first run, after memory sat
    // idle; warm: the same again at once, on memory just handed back.
    auto form = newForm();
    QCoreApplication::processEvents();
    idle();
    const long idleKiB = statusKiB("VmRSS");
    resetPeak();
    const double formColdMs = runForm(*form, big);
    const long addedKiB = statusKiB("VmHWM") - idleKiB;
    form = newForm();
    const double formWarmMs = runForm(*form, big);
    form.reset();

    // The core alone: load, clean every line, save; cold, then warm.
    const auto corePipeline = [&] {
        const orbelin::LineList source = orbelin::loadLineFile(big.toStdString());
        orbelin::LineList cleaned;
        orbelin::cleanLines(source, cleaned);
        orbelin::saveLineFile(cleaned, dir.filePath("core.clean").toStdString());
    };
    idle();
    const double coreColdMs = millisecondsOf(corePipeline);
    const double coreWarmMs = millisecondsOf(corePipeline);

    // A typical film, then a small and a huge one for the list's scrolling.
    form = newForm();
    const double typicalMs = runForm(*form, typical);
    form = newForm();
    runForm(*form, small);
    const double smallScrollMs = scrollAndPaint(*form, 21);
    form = newForm();
    runForm(*form, big);
    const double bigScrollMs = scrollAndPaint(*form, 21);

    const double addedMiB = double(addedKiB) / 1024;
    std::printf("file: %zu lines, %.1f MiB; cold: after %d ms idle\n", lines, fileMiB, pauseMs);
    std::printf("form run (dialog answer to results window): %8.1f ms cold %8.1f ms warm\n", formColdMs, formWarmMs);
    std::printf("core load+clean+save, same file:            %8.1f ms cold %8.1f ms warm\n", coreColdMs, coreWarmMs);
    std::printf("ratio form/core: %.2f cold %.2f warm   (target <= 2)\n", formColdMs / coreColdMs,
                formWarmMs / coreWarmMs);
    std::printf("memory added by the cold run: %.1f MiB = %.2f x file   (target <= 1.6 x file = %.1f MiB)\n", addedMiB,
                addedMiB / fileMiB, 1.6 * fileMiB);
    std::printf("scroll to an end and paint, median of 21: %.3f ms at 1,000 lines, %.3f ms at %zu lines (ratio %.2f)\n",
                smallScrollMs, bigScrollMs, lines, bigScrollMs / smallScrollMs);
    std::printf("typical film, 2,000 lines, dialog answer to results window: %.1f ms   (target < 50 ms)\n",
                typicalMs);
    form.reset();
    reportLongLines(dir);
    ScriptedDialogs::takeMessages();
    return 0;
}
