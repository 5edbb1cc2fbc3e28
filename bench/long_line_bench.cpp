// The limits both results lists share for long lines (components/
// long_line_blocks.hpp), measured through the Qt list's own measure and
// drawing on the offscreen platform, each setting beside the others in the
// same run:
//
//   BM_RowWhole/N       a row of N bytes, unscrolled, decoded, measured and drawn whole
//   BM_RowInPieces/N    the same row drawn by the long-line path (measured already)
//   BM_FirstPaint/B     an 8 MiB line's first paint in the middle, blocks of B bytes
//   BM_Scroll/B         the same line scrolled by a view's width per paint, blocks of B bytes
//   BM_RowsInView/K     136 long rows repainted with K lines kept
//
//     orbelin_long_line_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "glyph_advances.hpp"
#include "line_text.hpp"
#include "long_line.hpp"
#include "components/recent_long_lines.hpp"

namespace {

using widgets::LongLine;

constexpr int kViewWidth = 532;  // the results window's list

QFont listFont() {
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    return font;
}

std::string textOf(std::size_t bytes) {
    static const std::string words = "Lorem ipsum dolor sit amet, \xC8\x99i consectetur adipiscing elit. ";
    std::string line;
    while (line.size() < bytes) line += words;
    line.resize(bytes);
    // End on a character boundary.
    while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) != 0) line.pop_back();
    return line;
}

struct Canvas {
    QImage image{kViewWidth, 16, QImage::Format_RGB32};
    QPainter painter{&image};
    Canvas() { painter.setFont(listFont()); }
};

// As the list paints a short row: decode, draw, measure for the scroll range.
void BM_RowWhole(benchmark::State& state) {
    const std::string line = textOf(std::size_t(state.range(0)));
    Canvas canvas;
    const QFontMetrics metrics(listFont());
    for (auto _ : state) {
        const QString text = widgets::displayText(line, orbelin::TextEncoding::Bytes);
        canvas.painter.drawText(QPointF(18, 12), text);
        benchmark::DoNotOptimize(metrics.horizontalAdvance(text));
    }
}

// As the list paints a long row it has measured: the piece in view only.
void BM_RowInPieces(benchmark::State& state) {
    const std::string line = textOf(std::size_t(state.range(0)));
    Canvas canvas;
    widgets::GlyphAdvances advances(listFont());
    LongLine whole(line, orbelin::TextEncoding::Bytes);
    for (auto _ : state) {
        const LongLine::Piece piece = whole.pieceCovering(0, kViewWidth, advances);
        canvas.painter.drawText(QPointF(18 + piece.x, 12), piece.text);
        benchmark::DoNotOptimize(whole.width(advances));
    }
}

const std::string& eightMiB() {
    static const std::string line = textOf(8u << 20);
    return line;
}

void BM_FirstPaint(benchmark::State& state) {
    const std::size_t blockBytes = std::size_t(state.range(0));
    Canvas canvas;
    for (auto _ : state) {
        widgets::GlyphAdvances advances(listFont());
        LongLine whole(eightMiB(), orbelin::TextEncoding::Bytes, blockBytes);
        const double middle = whole.width(advances) / 2;
        const LongLine::Piece piece = whole.pieceCovering(middle, middle + kViewWidth, advances);
        canvas.painter.drawText(QPointF(18 - middle + piece.x, 12), piece.text);
    }
}

void BM_Scroll(benchmark::State& state) {
    const std::size_t blockBytes = std::size_t(state.range(0));
    Canvas canvas;
    widgets::GlyphAdvances advances(listFont());
    LongLine whole(eightMiB(), orbelin::TextEncoding::Bytes, blockBytes);
    const double width = whole.width(advances);
    double x = 0;
    for (auto _ : state) {
        const LongLine::Piece piece = whole.pieceCovering(x, x + kViewWidth, advances);
        canvas.painter.drawText(QPointF(18 - x + piece.x, 12), piece.text);
        x += kViewWidth;
        if (x + kViewWidth > width) x = 0;
    }
}

// A tall list full of long rows: every paint looks each one up, and one
// that fell out of the cache is measured again.
template <std::size_t Kept>
void BM_RowsInView(benchmark::State& state) {
    constexpr int kRows = 136;  // a 2160-pixel list of 16-pixel rows
    std::vector<std::string> lines;
    for (int i = 0; i < kRows; ++i) lines.push_back(textOf(64 * 1024) + std::to_string(i));
    Canvas canvas;
    widgets::GlyphAdvances advances(listFont());
    components::RecentLongLines<LongLine, Kept> kept;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            LongLine& whole = kept.of(line, orbelin::TextEncoding::Bytes);
            const LongLine::Piece piece = whole.pieceCovering(0, kViewWidth, advances);
            canvas.painter.drawText(QPointF(18 + piece.x, 12), piece.text);
            benchmark::DoNotOptimize(whole.width(advances));
        }
    }
}

}  // namespace

BENCHMARK(BM_RowWhole)->RangeMultiplier(2)->Range(64, 16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowInPieces)->RangeMultiplier(2)->Range(64, 16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstPaint)->RangeMultiplier(2)->Range(256, 16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll)->RangeMultiplier(2)->Range(256, 16384)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_RowsInView, 64)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RowsInView, 256)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RowsInView, 1024)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
