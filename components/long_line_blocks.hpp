#pragma once
// How a results list shows a line too long to decode and lay out on every
// paint, whatever measures and draws it: the line is read in blocks of
// bytes whose starting x is measured once, as far as a paint has needed, so
// a paint decodes only the blocks in view and the line's width costs one
// pass ever. The front end's Measure says where a block may end and how
// wide its text is:
//
//     using Width = ...;  // the platform's unit of x (double, std::int64_t)
//     std::size_t blockEnd(std::string_view line, std::size_t from, std::size_t most) const;
//         // on a character boundary after at most `most` bytes, past at
//         // least one character, at most line.size()
//     Width widthOf(std::string_view block) const;
#include <algorithm>
#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace components {

// Both lists' limits, chosen by bench/long_line_bench.cpp (figures in
// bench/README.md).
// A line up to this many bytes is decoded and drawn whole, exactly as shaped;
// at this length drawing only the piece in view is four times as fast.
inline constexpr std::size_t kWholeLineBytes = 512;
// A longer line is measured and decoded in blocks of this many bytes: a
// scrolled paint decodes three of them, and the index of where each starts
// stays under 2% of the line's size.
inline constexpr std::size_t kLongLineBlockBytes = 1024;
// How many measured long lines a list keeps (components::RecentLongLines):
// more than the rows of the tallest list on a 4K screen, so a repaint never
// measures a line again.
inline constexpr std::size_t kLongLinesKept = 256;

template <class Measure>
class LongLineBlocks {
public:
    using Width = typename Measure::Width;

    // `line` must stay alive and unchanged as long as this object.
    explicit LongLineBlocks(std::string_view line, std::size_t blockBytes = kLongLineBlockBytes)
        : line_(line), blockBytes_(std::max<std::size_t>(1, blockBytes)) {}

    [[nodiscard]] std::string_view line() const noexcept { return line_; }

    // The whole line's width; the first call reads the line once.
    [[nodiscard]] Width width(const Measure& measure) {
        measureUpTo(std::numeric_limits<Width>::max(), measure);
        return x_.back();
    }

    // Bytes [from, to) of the line, a run of whole blocks, whose text starts
    // at pixel x of the line.
    struct Span {
        std::size_t from = 0, to = 0;
        Width x{};
        [[nodiscard]] bool empty() const noexcept { return from == to; }
    };
    // The blocks covering pixels [left, right) of the line and one more on
    // each side, so text that joins or kerns across a block's edge is laid
    // out as in the whole line. Empty where the line has no such pixels.
    [[nodiscard]] Span covering(Width left, Width right, const Measure& measure) {
        measureUpTo(right, measure);
        if (blockAt(right) + 1 >= x_.size() - 1) measureNext(measure);  // the one after
        const std::size_t measured = x_.size() - 1;
        if (measured == 0) return {};
        const std::size_t first = blockAt(left) > 0 ? blockAt(left) - 1 : 0;
        const std::size_t last = std::min(measured - 1, blockAt(right) + 1);
        if (first > last) return {};
        return {start_[first], start_[last + 1], x_[first]};
    }

private:
    void measureUpTo(Width x, const Measure& measure) {
        while (start_.back() < line_.size() && x_.back() <= x) measureNext(measure);
    }

    void measureNext(const Measure& measure) {
        const std::size_t from = start_.back();
        if (from >= line_.size()) return;
        std::size_t to = measure.blockEnd(line_, from, blockBytes_);
        if (to <= from || to > line_.size()) to = std::min(line_.size(), from + blockBytes_);
        x_.push_back(x_.back() + measure.widthOf(line_.substr(from, to - from)));
        start_.push_back(to);
    }

    // The last block starting at or before x.
    [[nodiscard]] std::size_t blockAt(Width x) const {
        const auto after = std::upper_bound(x_.begin(), x_.end(), x);
        return std::size_t(std::max<std::ptrdiff_t>(0, (after - x_.begin()) - 1));
    }

    std::string_view line_;
    std::size_t blockBytes_;
    // Block k starts at byte start_[k] and pixel x_[k]; the last entry is
    // where measuring stopped (the line's end once complete).
    std::vector<std::size_t> start_{0};
    std::vector<Width> x_{Width{}};
};

}  // namespace components
