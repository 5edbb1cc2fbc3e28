#pragma once
// The line editor: a single-line edit whose text is a line of bytes held by
// the core's LineEditor (views, no copies), with the selection and cut
// operations of an edit control. It is kept hidden; if shown, it displays
// the decoded text.
#include <QLineEdit>
#include <string_view>

#include "orbelin/line_editor.hpp"
#include "orbelin/line_list.hpp"

namespace widgets {

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    // Puts a line into the editor. When `source` is given the line lies in
    // its text, and lists that take the editor's text share those bytes.
    void setText(std::string_view line, const orbelin::LineList* source = nullptr);
    [[nodiscard]] std::string text() const { return editor_.text(); }

    void setSelStart(std::size_t start) { editor_.setSelStart(start); }
    void setSelLength(std::size_t length) { editor_.setSelLength(length); }
    [[nodiscard]] std::size_t selStart() const { return editor_.selStart(); }
    [[nodiscard]] std::size_t selLength() const { return editor_.selLength(); }
    // 1-based position of `sub` in the text, 0 if absent; copies nothing.
    [[nodiscard]] std::size_t position(std::string_view sub) const { return editor_.position(sub); }
    // Removes the selection and places it on the clipboard; an empty
    // selection changes nothing.
    void cutToClipboard();

    [[nodiscard]] orbelin::LineEditor& editor() noexcept { return editor_; }
    [[nodiscard]] const orbelin::LineEditor& editor() const noexcept { return editor_; }
    [[nodiscard]] const orbelin::LineList* source() const noexcept { return source_; }
    // The encoding of the file the line came from.
    [[nodiscard]] orbelin::TextEncoding encoding() const noexcept {
        return source_ ? source_->encoding() : orbelin::TextEncoding::Bytes;
    }

protected:
    void showEvent(QShowEvent* event) override;

private:
    orbelin::LineEditor editor_;
    const orbelin::LineList* source_ = nullptr;
};

}  // namespace widgets
