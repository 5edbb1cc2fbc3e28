#include "line_items.hpp"

#include "orbelin/clean_lines.hpp"
#include "orbelin/line_file.hpp"

namespace components {

void LineItems::add(const LineEdit& editor) {
    if (editor.source()) {
        orbelin::appendCleaned(editor.editor(), *editor.source(), lines_);
    } else {
        lines_.append(editor.text());
    }
    changed();
}

void LineItems::loadFromFile(const std::string& path) {
    orbelin::loadLineFile(path, lines_);
    changed();
}

void LineItems::saveToFile(const std::string& path) const { orbelin::saveLineFile(lines_, path); }

}  // namespace components
