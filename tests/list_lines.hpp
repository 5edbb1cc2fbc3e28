#pragma once
// Filling a list control's lines in a test the ways the program does: a
// line goes in through a line editor, as the run appends each cleaned line,
// and the lines are replaced by loading a file. Each sends the list its
// change note exactly as in the program.
#include <string>
#include <string_view>

#include "core/temp_dir.hpp"
#include "components/line_edit.hpp"
#include "components/line_items.hpp"

namespace orbelin::testing {

// A line editor that only carries a line to a list; nothing is cut from it.
class LineCarrier final : public components::LineEdit {
protected:
    void publishLater() override {}
    void publishCut(std::string_view) const override {}
};

// Appends a copy of `line`.
inline void addLine(components::LineItems& items, std::string_view line) {
    LineCarrier carrier;
    carrier.setText(line);
    items.add(carrier);
}

// Replaces the lines with those of a file holding `bytes`.
inline void replaceLines(components::LineItems& items, const std::string& bytes) {
    const TempDir dir;
    const std::string path = dir.file("lines.txt");
    writeFile(path, bytes);
    items.loadFromFile(path);
}

inline void emptyList(components::LineItems& items) { replaceLines(items, ""); }

}  // namespace orbelin::testing
