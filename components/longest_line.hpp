#pragma once
// The longest line of a list by bytes, kept up to date as lines are added.
// Byte length stands in for width: no decoding, so millions of lines cost
// one pass over their lengths, and only the new ones are read again. The
// list measures the line it names once; rows painted later widen the
// scroll range where another line turns out wider.
#include <cstddef>
#include <string_view>

#include "orbelin/line_list.hpp"

namespace components {

class LongestLine {
public:
    enum class Scan {
        Unchanged,  // the same line as before is the longest
        Longer,     // a line added since is longer: measure it
        Restarted,  // the lines were replaced: forget every width known, then measure
    };

    // Called at every change note of the lines, with their count: one line
    // appended keeps what was read; anything else may have put other bytes
    // where known ones were. Returns whether the lines were replaced.
    bool noteChange(std::size_t count) noexcept;
    // Reads the lines not read yet. A list of lines that shrank, or whose
    // longest line is no longer where it was, is read again from the start.
    Scan scan(const orbelin::LineList& lines) noexcept;

    // The longest line read and its row; empty while there are no lines.
    [[nodiscard]] std::size_t row() const noexcept { return row_; }
    [[nodiscard]] std::string_view line() const noexcept { return line_; }
    [[nodiscard]] bool found() const noexcept { return scanned_ > 0; }

private:
    [[nodiscard]] bool stillThere(const orbelin::LineList& lines) const noexcept;

    std::size_t noted_ = 0;    // the count at the last change note
    bool replaced_ = false;    // a note said the lines were replaced
    std::size_t scanned_ = 0;  // lines read so far
    std::size_t row_ = 0;
    std::string_view line_;
};

}  // namespace components
