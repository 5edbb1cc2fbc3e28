#pragma once
// A single-line text editor without a window: the current text, a selection
// given by start and length, and a cut that removes the selection. It keeps
// the text as views into the caller's line wherever it can, so the usual
// cuts (a prefix, or the piece right after a kept prefix) copy nothing.
// The common steps are defined here, inline: they run for every line of a
// file.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "orbelin/text_search.hpp"

namespace orbelin {

class LineEditor {
public:
    // Replaces the text; the bytes of `text` must outlive the editor's use of them.
    void setText(std::string_view text) noexcept {
        head_ = {text.data(), 0};
        tail_ = text;
        selStart_ = 0;
        selLength_ = 0;
    }

    // The text as a kept prefix followed by a suffix of the line last set.
    [[nodiscard]] std::string_view head() const noexcept { return head_; }
    [[nodiscard]] std::string_view tail() const noexcept { return tail_; }
    [[nodiscard]] std::size_t length() const noexcept { return head_.size() + tail_.size(); }
    [[nodiscard]] std::string text() const;

    // Like an edit control: setting the start empties the selection there;
    // setting the length keeps the start; both are clamped to the text.
    void setSelStart(std::size_t start) noexcept {
        selStart_ = std::min(start, length());
        selLength_ = 0;
    }
    void setSelLength(std::size_t length) noexcept { selLength_ = std::min(length, this->length() - selStart_); }
    [[nodiscard]] std::size_t selStart() const noexcept { return selStart_; }
    [[nodiscard]] std::size_t selLength() const noexcept { return selLength_; }

    // Removes the selection and returns it; an empty selection removes nothing
    // and returns an empty piece. The piece stays valid until the next cut or
    // setText.
    std::string_view cut() {
        if (selLength_ == 0) return {};
        if (!head_.empty() && !tail_.empty()) return cutAcrossPieces();
        // Text in one piece: what is before the selection becomes the head,
        // what is after it the tail.
        const std::string_view whole = head_.empty() ? tail_ : head_;
        const std::size_t from = selStart_;
        const std::size_t to = selStart_ + selLength_;
        selLength_ = 0;
        head_ = {whole.data(), from};
        tail_ = {whole.data() + to, whole.size() - to};
        return {whole.data() + from, to - from};
    }

    // Cuts the selection onto the editor's clipboard, which keeps the last
    // non-empty piece across lines; an empty selection leaves it alone.
    void cutToClipboard() {
        const std::string_view piece = cut();
        if (piece.empty()) return;
        if (piece.data() == ownedPiece_.data()) {
            keepCopyOnClipboard(piece);  // gone at the next cut otherwise
        } else {
            clipboard_ = piece;
        }
    }
    // A piece of a line set earlier (valid while that line's bytes are) or
    // the editor's own copy.
    [[nodiscard]] std::string_view clipboard() const noexcept { return clipboard_; }

    // 1-based index of the first occurrence of `sub` in the text, 0 if none
    // (see orbelin::position); looks at the text where it lies, copying nothing.
    [[nodiscard]] std::size_t position(std::string_view sub) const noexcept {
        if (head_.empty()) return orbelin::position(sub, tail_);
        if (tail_.empty()) return orbelin::position(sub, head_);
        return positionAcrossPieces(sub);
    }

private:
    std::string_view cutAcrossPieces();
    std::size_t positionAcrossPieces(std::string_view sub) const noexcept;
    void keepCopyOnClipboard(std::string_view piece);

    std::string_view head_;  // prefix of the line, never moved
    std::string_view tail_;  // suffix of the line (or of owned_)
    std::size_t selStart_ = 0;
    std::size_t selLength_ = 0;
    std::string owned_;      // text after a cut that two views cannot describe
    std::string ownedPiece_;
    std::string_view clipboard_;
    std::string clipboardCopy_;  // for pieces the editor had to own
};

}  // namespace orbelin
