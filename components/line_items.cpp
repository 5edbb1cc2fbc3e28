#include "line_items.hpp"

#include "orbelin/cleaning.hpp"
#include "orbelin/line_file.hpp"

namespace components {

namespace {
// The lines last loaded from a file, while they exist: the run's input.
const LineItems* g_lastLoaded = nullptr;
}  // namespace

LineItems::~LineItems() {
    if (g_lastLoaded == this) g_lastLoaded = nullptr;
}

void LineItems::add(const LineEdit& editor) {
    if (const auto& line = editor.listedLine()) {
        orbelin::appendCleaned(editor.editor(), *line, lines_);
    } else {
        lines_.append(editor.text());
    }
    taken_ = true;
    changed();
}

void LineItems::loadFromFile(const std::string& path) {
    orbelin::loadLineFile(path, lines_);
    taken_ = true;
    g_lastLoaded = this;
    changed();
}

void LineItems::saveToFile(const std::string& path) const {
    // Lines cleaned from a file follow it with their first line; a run over
    // a file of no lines gives none, and its result still saves like the
    // file the run read (a UTF-16 file as its mark, never over the input).
    if (!taken_ && g_lastLoaded != nullptr && g_lastLoaded != this) {
        orbelin::LineList none;
        none.followFileOf(g_lastLoaded->lines_);
        orbelin::saveLineFile(none, path);
        return;
    }
    orbelin::saveLineFile(lines_, path);
}

}  // namespace components
