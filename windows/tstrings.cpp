/*
 * Edits a list of lines and converts them for display; each edit reaches lines_ first and
 * changed() last, so whatever that call triggers finds the new content.
 */
#include "tstrings.hpp"

#include "orbelin/clean_lines.hpp"
#include "orbelin/line_file.hpp"
#include "tedit.hpp"
#include "text.hpp"

namespace widgets {

std::wstring TStrings::displayText(std::size_t i) const { return widgets::displayText(lines_[i], lines_.encoding()); }

void TStrings::add(std::string_view line) {
    lines_.append(line);
    changed();
}

void TStrings::add(const TEdit& editor) {
    if (editor.source()) {
        // This precedes the append, so the cleaned lines enter a list that already follows the
        // source's file.
        lines_.followFileOf(*editor.source());
        orbelin::appendCleaned(editor.editor(), *editor.source(), lines_);
    } else {
        lines_.append(editor.editor().text());
    }
    changed();
}

void TStrings::clear() {
    lines_.clear();
    changed();
}

void TStrings::loadFromFile(const std::string& path) {
    orbelin::loadLineFile(path, lines_);
    changed();
}

// Only reads the lines, so there is no changed() call.
void TStrings::saveToFile(const std::string& path) const { orbelin::saveLineFile(lines_, path); }

}  // namespace widgets
