#include "orbelin/line_editor.hpp"

namespace orbelin {

std::string LineEditor::text() const {
    std::string all;
    all.reserve(length());
    all.append(head_).append(tail_);
    return all;
}

// Only openers longer than one character leave the text in two pieces.
std::string_view LineEditor::cutAcrossPieces() {
    const std::size_t from = selStart_;
    const std::size_t to = selStart_ + selLength_;
    selLength_ = 0;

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

void LineEditor::keepCopyOnClipboard(std::string_view piece) {
    clipboardCopy_.assign(piece);
    clipboard_ = clipboardCopy_;
}

std::size_t LineEditor::positionAcrossPieces(std::string_view sub) const noexcept {
    if (sub.empty() || sub.size() > length()) return 0;
    if (const std::size_t inHead = orbelin::position(sub, head_)) return inHead;
    // Occurrences that straddle the seam between head and tail.
    const std::size_t firstStraddling = head_.size() >= sub.size() ? head_.size() - sub.size() + 1 : 0;
    for (std::size_t at = firstStraddling; at < head_.size(); ++at) {
        const std::size_t fromHead = head_.size() - at;
        const std::size_t fromTail = sub.size() - fromHead;
        if (fromTail > tail_.size()) break;
        if (head_.substr(at) == sub.substr(0, fromHead) && tail_.substr(0, fromTail) == sub.substr(fromHead)) {
            return at + 1;
        }
    }
    const std::size_t inTail = orbelin::position(sub, tail_);
    return inTail == 0 ? 0 : head_.size() + inTail;
}

}  // namespace orbelin
