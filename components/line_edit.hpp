#pragma once
// The line editor's half that draws nothing: its text is a line of bytes held
// by the core's LineEditor (views, no copies), with an edit control's
// selection and cut. Cuts go to the editor's own clipboard, not through the
// platform's edit control: a round trip per line would make a large file
// take minutes. The system clipboard gets the last piece once the program
// next waits for input: a run takes none, so nobody could read the pieces
// skipped, whether it finished or failed part way. Each front end's TEdit
// adds the window, the wait and how the system clipboard is written.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "orbelin/line_editor.hpp"
#include "orbelin/line_list.hpp"

namespace components {

class LineEdit {
public:
    LineEdit() = default;
    LineEdit(const LineEdit&) = delete;
    LineEdit& operator=(const LineEdit&) = delete;
    virtual ~LineEdit() = default;

    // Puts a line into the editor. A line of a list is remembered with its
    // list, so a list that takes the editor's text can share its bytes.
    void setText(std::string_view line) {
        editor_.setText(line);
        line_.reset();
    }
    void setText(const orbelin::ListedLine& line) {
        editor_.setText(line);
        line_ = line;
    }
    [[nodiscard]] std::string text() const { return editor_.text(); }

    void setSelStart(std::size_t start) { editor_.setSelStart(start); }
    void setSelLength(std::size_t length) { editor_.setSelLength(length); }
    // 1-based position of `sub` in the text, 0 if absent; copies nothing.
    [[nodiscard]] std::size_t position(std::string_view sub) const { return editor_.position(sub); }
    // Removes the selection onto the editor's clipboard, for the system's
    // once the program waits for input; an empty selection changes nothing.
    void cutToClipboard() {
        if (editor_.selLength() == 0) return;
        editor_.cutToClipboard();
        if (publishAsked_) return;
        publishAsked_ = true;
        publishLater();
    }

    [[nodiscard]] const orbelin::LineEditor& editor() const noexcept { return editor_; }
    // The line last set, when it came from a list.
    [[nodiscard]] const std::optional<orbelin::ListedLine>& listedLine() const noexcept { return line_; }
    // The encoding of the file the line came from.
    [[nodiscard]] orbelin::TextEncoding encoding() const noexcept {
        return line_ ? line_->list->encoding() : orbelin::TextEncoding::Bytes;
    }

protected:
    // The platform's half: has publishPending() called once the program
    // next waits for input...
    virtual void publishLater() = 0;
    // ...and writes a piece cut from the text to the system clipboard,
    // decoded in encoding().
    virtual void publishCut(std::string_view piece) const = 0;

    // The last piece cut to the system clipboard.
    void publishPending() {
        publishAsked_ = false;
        publishCut(editor_.clipboard());
    }

private:
    orbelin::LineEditor editor_;
    std::optional<orbelin::ListedLine> line_;
    bool publishAsked_ = false;
};

// The editor as a front end has it: each line set is shown as well, by the
// front end's own showLine(line), called directly as it is once a line of a
// run.
template <class FrontEnd>
class ShownLineEdit : public LineEdit {
public:
    void setText(std::string_view line) {
        LineEdit::setText(line);
        static_cast<FrontEnd&>(*this).showLine(line);
    }
    void setText(const orbelin::ListedLine& line) {
        LineEdit::setText(line);
        static_cast<FrontEnd&>(*this).showLine(line);
    }
};

}  // namespace components
