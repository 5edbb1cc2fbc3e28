#pragma once
// A single-line text editor without a window: the current text, a selection
// given by start and length, and a cut that removes the selection. It keeps
// the text as views into the caller's line wherever it can, so the usual
// cuts (a prefix, or the piece right after a kept prefix) copy nothing.
#include <cstddef>
#include <string>
#include <string_view>

namespace orbelin {

class LineEditor {
public:
    // Replaces the text; the bytes of `text` must outlive the editor's use of them.
    void setText(std::string_view text) noexcept;

    // The text as a kept prefix followed by a suffix of the line last set.
    [[nodiscard]] std::string_view head() const noexcept { return head_; }
    [[nodiscard]] std::string_view tail() const noexcept { return tail_; }
    [[nodiscard]] std::size_t length() const noexcept { return head_.size() + tail_.size(); }
    [[nodiscard]] std::string text() const;

    // Like an edit control: setting the start empties the selection there;
    // setting the length keeps the start; both are clamped to the text.
    void setSelStart(std::size_t start) noexcept;
    void setSelLength(std::size_t length) noexcept;
    [[nodiscard]] std::size_t selStart() const noexcept { return selStart_; }
    [[nodiscard]] std::size_t selLength() const noexcept { return selLength_; }

    // Removes the selection and returns it; an empty selection removes nothing
    // and returns an empty piece. The piece stays valid until the next cut or
    // setText.
    std::string_view cut();

private:
    std::string_view head_;  // prefix of the line, never moved
    std::string_view tail_;  // suffix of the line (or of owned_)
    std::size_t selStart_ = 0;
    std::size_t selLength_ = 0;
    std::string owned_;      // text after a cut that two views cannot describe
    std::string ownedPiece_;
};

}  // namespace orbelin
