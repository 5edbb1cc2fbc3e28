#pragma once
#include <string_view>

#include "orbelin/line_list.hpp"

namespace orbelin {

// Splits text into lines as views: CR LF, a lone CR and a lone LF each end a
// line (so LF CR ends two); a break at the very end adds no empty line; the
// first NUL ends the text. The text can be handed over as it arrives.
class LineSplitter {
public:
    // `text` is where the text starts; `out` keeps the views.
    LineSplitter(const char* text, LineList& out) : lineStart_(text), scanned_(text), out_(out) {}

    // Splits what it can of the text that has arrived up to `available`.
    void advance(const char* available);
    // The text ends at `end`: splits the rest.
    void finish(const char* end);

private:
    void scan(const char* upTo);
    bool atSpecial(const char* at);
    void endText(const char* at);

    const char* lineStart_;
    const char* scanned_;     // everything before it has been looked at
    const char* end_ = nullptr;  // how far the text is known to go
    bool ended_ = false;      // a NUL (or the end) was met
    LineList& out_;
};

// Appends the lines of `text` to `out` as views into `owner`, which holds `text`.
void splitLines(std::string_view text, const SharedText& owner, LineList& out);

}  // namespace orbelin
