#pragma once
// The system clipboard as the line editor's cut sees it. Writing the real
// clipboard costs a round trip to the display server, so cuts are staged
// and published in one write once the work that made them is done; no event
// is processed in between, so nobody could have read the values skipped.
#include <string>
#include <string_view>

#include "orbelin/text_encoding.hpp"

namespace widgets {

class Clipboard {
public:
    // Records `bytes` as the clipboard's next text.
    static void stage(std::string_view bytes, orbelin::TextEncoding encoding);
    // Writes the last staged text to the system clipboard, if anything was staged.
    static void publish();
    [[nodiscard]] static bool hasStaged();
};

}  // namespace widgets
