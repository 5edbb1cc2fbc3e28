#pragma once
// The line editor's half that draws nothing: its text is a line of bytes held
// by the core's LineEditor (views, no copies), with an edit control's
// selection and cut. Cuts go to the editor's own clipboard, not through the
// platform's edit control: a round trip per line would make a large file
// take minutes. The system clipboard gets the last piece once, when the run
// that cut it ends (PublishCutsAtEnd). Each front end's TEdit adds the
// window and how the system clipboard is written.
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
    // Removes the selection onto the editor's clipboard; an empty selection
    // changes nothing.
    void cutToClipboard() { editor_.cutToClipboard(); }

    [[nodiscard]] const orbelin::LineEditor& editor() const noexcept { return editor_; }
    // The line last set, when it came from a list.
    [[nodiscard]] const std::optional<orbelin::ListedLine>& listedLine() const noexcept { return line_; }
    // The encoding of the file the line came from.
    [[nodiscard]] orbelin::TextEncoding encoding() const noexcept {
        return line_ ? line_->list->encoding() : orbelin::TextEncoding::Bytes;
    }

    // Writes a piece cut from the text to the system clipboard, decoded in
    // encoding(): the platform's half.
    virtual void publishCut(std::string_view piece) const = 0;

private:
    orbelin::LineEditor editor_;
    std::optional<orbelin::ListedLine> line_;
};

// The cuts of a run reach the system clipboard once, when the run ends,
// whether it finished or failed part way: the last piece, if anything was
// cut meanwhile. Writing costs a round trip to the display server, and no
// event is processed during a run, so nobody could read the pieces skipped.
class PublishCutsAtEnd {
public:
    explicit PublishCutsAtEnd(const LineEdit& editor) : editor_(editor), before_(editor.editor().clipboard()) {}
    ~PublishCutsAtEnd();
    PublishCutsAtEnd(const PublishCutsAtEnd&) = delete;
    PublishCutsAtEnd& operator=(const PublishCutsAtEnd&) = delete;

private:
    const LineEdit& editor_;
    std::string_view before_;
};

}  // namespace components
