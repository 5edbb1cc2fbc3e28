/*
 * Change notes only set a sticky flag; the next scan acts on it, either rereading from row 0 or
 * reading just the rows past scanned_.
 */
#include "longest_line.hpp"

#include <algorithm>

namespace components {

bool LongestLine::noteChange(std::size_t count) noexcept {
    const bool replaced = count != noted_ + 1;
    if (replaced) replaced_ = true;
    noted_ = count;
    return replaced;
}

// Compares address and length, not contents, so the bytes behind the stored view are not read
// here.
bool LongestLine::stillThere(const orbelin::LineList& lines) const noexcept {
    if (row_ >= lines.size()) return false;
    const std::string_view now = lines[row_];
    return now.data() == line_.data() && now.size() == line_.size();
}

LongestLine::Scan LongestLine::scan(const orbelin::LineList& lines) noexcept {
    const std::size_t count = lines.size();
    Scan result = Scan::Unchanged;
    if (replaced_ || scanned_ > count || (scanned_ > 0 && !stillThere(lines))) {
        replaced_ = false;
        scanned_ = 0;
        row_ = 0;
        line_ = {};
        result = Scan::Restarted;
    }
    // Row 0 is taken even when empty, which the strict comparison below would not report as
    // Longer.
    if (scanned_ == 0 && count > 0) {
        line_ = lines[0];
        scanned_ = 1;
        if (result == Scan::Unchanged) result = Scan::Longer;
    }
    for (std::size_t i = scanned_; i < count; ++i) {
        const std::string_view candidate = lines[i];
        // Ties keep the earlier row: lengths 5, 9, 9 give row 1.
        if (candidate.size() > line_.size()) {
            row_ = i;
            line_ = candidate;
            if (result == Scan::Unchanged) result = Scan::Longer;
        }
    }
    scanned_ = std::max(scanned_, count);
    return result;
}

}  // namespace components
