#include "line_items.hpp"

#include "orbelin/clean_lines.hpp"
#include "orbelin/line_file.hpp"

namespace widgets {

void LineItems::add(std::string_view line) {
    lines_.append(line);
    changed();
}

void LineItems::addEdited(const orbelin::LineEditor& editor, const orbelin::LineList* source) {
    if (source) {
        orbelin::appendCleaned(editor, *source, lines_);
    } else {
        lines_.append(editor.text());
    }
    changed();
}

void LineItems::clear() {
    lines_.clear();
    changed();
}

void LineItems::loadFromFile(const std::string& path) {
    orbelin::loadLineFile(path, lines_);
    changed();
}

void LineItems::saveToFile(const std::string& path) const { orbelin::saveLineFile(lines_, path); }

}  // namespace widgets
