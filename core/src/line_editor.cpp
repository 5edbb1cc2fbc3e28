#include "orbelin/line_editor.hpp"

#include <algorithm>

namespace orbelin {

void LineEditor::setText(std::string_view text) noexcept {
    head_ = text;
    tail_ = text.substr(text.size());
    selStart_ = 0;
    selLength_ = 0;
}

std::string LineEditor::text() const {
    std::string all;
    all.reserve(length());
    all.append(head_).append(tail_);
    return all;
}

void LineEditor::setSelStart(std::size_t start) noexcept {
    selStart_ = std::min(start, length());
    selLength_ = 0;
}

void LineEditor::setSelLength(std::size_t len) noexcept {
    selLength_ = std::min(len, length() - selStart_);
}

std::string_view LineEditor::cut() {
    const std::size_t from = selStart_;
    const std::size_t to = selStart_ + selLength_;
    if (from == to) return {};
    selLength_ = 0;

    // Text in one piece: keep what is before the selection as head and what
    // is after it as tail.
    if (head_.empty() || tail_.empty()) {
        const std::string_view whole = head_.empty() ? tail_ : head_;
        head_ = whole.substr(0, from);
        tail_ = whole.substr(to);
        return whole.substr(from, to - from);
    }

    // Selection over the seam between head and tail: still two views.
    const std::size_t seam = head_.size();
    if (from <= seam && seam <= to) {
        std::string_view piece;
        if (from == seam) {
            piece = tail_.substr(0, to - seam);
        } else if (to == seam) {
            piece = head_.substr(from);
        } else {
            ownedPiece_.assign(head_.substr(from)).append(tail_.substr(0, to - seam));
            piece = ownedPiece_;
        }
        head_ = head_.substr(0, from);
        tail_ = tail_.substr(to - seam);
        return piece;
    }

    // Anything else leaves three fragments: fall back to owning the text.
    std::string all = text();
    ownedPiece_.assign(all, from, to - from);
    all.erase(from, to - from);
    owned_ = std::move(all);
    head_ = {};
    tail_ = owned_;
    return ownedPiece_;
}

}  // namespace orbelin
