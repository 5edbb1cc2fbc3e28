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
    // Removes the selection and places it on the editor's clipboard; an
    // empty selection changes nothing. The system clipboard hears of it in
    // publishCuts().
    void cutToClipboard() { editor_.cutToClipboard(); }
    // Writes the last piece cut, if any, to the system clipboard. Writing it
    // costs a round trip to the display server, so a run that cuts millions
    // of pieces writes only the last, once; no event is processed meanwhile,
    // so nobody could have read the ones skipped.
    void publishCuts() const;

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

// The cuts of a run reach the system clipboard once, when the run ends,
// whether it finished or failed part way.
class PublishCutsAtEnd {
public:
    explicit PublishCutsAtEnd(const TEdit& editor) : editor_(editor) {}
    ~PublishCutsAtEnd() { editor_.publishCuts(); }
    PublishCutsAtEnd(const PublishCutsAtEnd&) = delete;
    PublishCutsAtEnd& operator=(const PublishCutsAtEnd&) = delete;

private:
    const TEdit& editor_;
};

}  // namespace widgets
