#pragma once
// The line editor: a hidden single-line edit whose text is a line of bytes
// held by the core's LineEditor (views, no copies). Cuts go to the editor's
// own clipboard, not through the edit control: one message round per line
// would make a large file take minutes. The system clipboard gets the last
// piece once, when the run that cut it ends (PublishCutsAtEnd).
#include <cstddef>
#include <string>
#include <string_view>

#include "orbelin/line_editor.hpp"
#include "orbelin/line_list.hpp"
#include "tcontrol.hpp"

namespace widgets {

class TEdit : public TControl {
public:
    explicit TEdit(TForm* owner);

    // Puts a line into the editor. When `source` is given the line lies in
    // its text, and lists that take the editor's text share those bytes.
    void setText(std::string_view line, const orbelin::LineList* source = nullptr);
    void setVisible(bool visible) override;
    [[nodiscard]] std::string text() const { return editor_.text(); }

    void setSelStart(std::size_t start) { editor_.setSelStart(start); }
    void setSelLength(std::size_t length) { editor_.setSelLength(length); }
    [[nodiscard]] std::size_t selStart() const { return editor_.selStart(); }
    [[nodiscard]] std::size_t selLength() const { return editor_.selLength(); }
    // 1-based position of `sub` in the text, 0 if absent; copies nothing.
    [[nodiscard]] std::size_t position(std::string_view sub) const { return editor_.position(sub); }
    // Removes the selection onto the editor's clipboard; an empty selection
    // changes nothing.
    void cutToClipboard() { editor_.cutToClipboard(); }

    [[nodiscard]] orbelin::LineEditor& editor() noexcept { return editor_; }
    [[nodiscard]] const orbelin::LineEditor& editor() const noexcept { return editor_; }
    [[nodiscard]] const orbelin::LineList* source() const noexcept { return source_; }
    [[nodiscard]] orbelin::TextEncoding encoding() const noexcept {
        return source_ ? source_->encoding() : orbelin::TextEncoding::Bytes;
    }

private:
    orbelin::LineEditor editor_;
    const orbelin::LineList* source_ = nullptr;
    bool shown_ = true;  // as created; changed only through setVisible
};

// Writes the editor's clipboard (its last non-empty piece) to the system
// clipboard when it goes, if a cut happened meanwhile, decoded in the
// encoding of the file the line came from.
class PublishCutsAtEnd {
public:
    explicit PublishCutsAtEnd(const TEdit& editor) : editor_(editor), before_(editor.editor().clipboard()) {}
    ~PublishCutsAtEnd();
    PublishCutsAtEnd(const PublishCutsAtEnd&) = delete;
    PublishCutsAtEnd& operator=(const PublishCutsAtEnd&) = delete;

private:
    const TEdit& editor_;
    std::string_view before_;
};

}  // namespace widgets
