// Drives the real main form on Qt's offscreen platform, with the open dialog
// answered by script, and prints how the cleaning run compares with the core
// pipeline alone on the same file, in the same process.
//
//     orbelin_form_bench [LINES]      (default 1,000,000)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "application.hpp"
#include "dialog_seam.hpp"
#include "orbelin/clean_lines.hpp"
#include "orbelin/line_file.hpp"
#include "subtitle_text.hpp"
#include "torbl.hpp"

namespace {

using widgets::DialogSeam;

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
    DialogSeam::queueOpenFile(path);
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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    widgets::TApplication app(argc, argv);
    DialogSeam::setScripted(true);
    const std::size_t lines = argc > 1 ? std::stoul(argv[1]) : 1'000'000;

    QTemporaryDir dir;
    const QString big = dir.filePath("big.sub");
    const QString small = dir.filePath("small.sub");
    const QString typical = dir.filePath("typical.sub");
    writeSubtitles(big, lines);
    writeSubtitles(small, 1'000);
    writeSubtitles(typical, 2'000);
    const double fileMiB = double(QFile(big).size()) / (1 << 20);

    // The core alone: load, clean every line, save. The better of two runs,
    // so neither side is charged for the process's first touch of memory.
    const auto corePipeline = [&] {
        const orbelin::LineList source = orbelin::loadLineFile(big.toStdString());
        orbelin::LineList cleaned;
        orbelin::cleanLines(source, cleaned);
        orbelin::saveLineFile(cleaned, dir.filePath("core.clean").toStdString());
    };
    const double coreMs = std::min(millisecondsOf(corePipeline), millisecondsOf(corePipeline));

    // A typical film, then a small and a huge one for the list's scrolling.
    auto form = newForm();
    const double typicalMs = runForm(*form, typical);
    form = newForm();
    runForm(*form, small);
    const double smallScrollMs = scrollAndPaint(*form, 21);
    form.reset();

    form = newForm();
    QCoreApplication::processEvents();
    const long idleKiB = statusKiB("VmRSS");
    resetPeak();
    const double formMs = runForm(*form, big);
    const long addedKiB = statusKiB("VmHWM") - idleKiB;
    const double bigScrollMs = scrollAndPaint(*form, 21);

    const double addedMiB = double(addedKiB) / 1024;
    const double memoryBoundMiB = 2 * fileMiB + 64.0 * double(lines) / (1 << 20);
    std::printf("file: %zu lines, %.1f MiB\n", lines, fileMiB);
    std::printf("form run (dialog answer to results window): %8.1f ms\n", formMs);
    std::printf("core load+clean+save, same file:            %8.1f ms\n", coreMs);
    std::printf("ratio form/core: %.2f   (target <= 2)\n", formMs / coreMs);
    std::printf("memory added by the run: %.1f MiB   (target <= %.1f MiB: 2 x file + 64 B x lines)\n", addedMiB,
                memoryBoundMiB);
    std::printf("scroll to an end and paint, median of 21: %.3f ms at 1,000 lines, %.3f ms at %zu lines (ratio %.2f)\n",
                smallScrollMs, bigScrollMs, lines, bigScrollMs / smallScrollMs);
    std::printf("typical film, 2,000 lines, dialog answer to results window: %.1f ms   (target < 50 ms)\n",
                typicalMs);
    DialogSeam::takeMessages();
    return 0;
}
