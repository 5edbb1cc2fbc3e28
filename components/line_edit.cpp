#include "line_edit.hpp"

namespace components {

PublishCutsAtEnd::~PublishCutsAtEnd() {
    const std::string_view piece = editor_.editor().clipboard();
    // Nothing cut since the start: the clipboard is not ours to write.
    if (piece.empty() || (piece.data() == before_.data() && piece.size() == before_.size())) return;
    editor_.publishCut(piece);
}

}  // namespace components
