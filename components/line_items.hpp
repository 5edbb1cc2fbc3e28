#pragma once
// The lines of a list control, whatever draws them: an orbelin::LineList
// plus a note to the control that they changed. Adding a line is O(1) and
// never repaints by itself, so a run can add millions of lines. Each front
// end's TStrings adds how a line is shown.
#include <functional>
#include <string>
#include <string_view>

#include "line_edit.hpp"
#include "orbelin/line_list.hpp"

namespace components {

class LineItems {
public:
    explicit LineItems(std::function<void()> onChange = {}) : onChange_(std::move(onChange)) {}
    ~LineItems();

    [[nodiscard]] std::size_t count() const noexcept { return lines_.size(); }
    [[nodiscard]] std::string_view at(std::size_t i) const noexcept { return lines_[i]; }
    // A line, as the form hands it to the line editor.
    [[nodiscard]] orbelin::ListedLine operator[](std::size_t i) const noexcept { return lines_.line(i); }

    // Appends a line editor's text. When its line came from a list, the text
    // shares that list's bytes, and the first such line makes these lines
    // save like that list's file: in its encoding and never over it. Throws
    // orbelin::InsertError if refused.
    void add(const LineEdit& editor);

    // Replaces the lines with those of a file; on failure they stay as they were.
    void loadFromFile(const std::string& path);
    // Writes the lines, each followed by CR LF; the file is replaced only
    // when everything was written. Lines that never took a line nor a file
    // are saved like the file last loaded into a list.
    void saveToFile(const std::string& path) const;

    [[nodiscard]] const orbelin::LineList& lines() const noexcept { return lines_; }
    [[nodiscard]] orbelin::LineList& lines() noexcept { return lines_; }

private:
    void changed() {
        if (onChange_) onChange_();
    }

    orbelin::LineList lines_;
    bool taken_ = false;  // a line was added or a file loaded
    std::function<void()> onChange_;
};

}  // namespace components
