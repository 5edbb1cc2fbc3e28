#include "orbelin/clean_lines.hpp"

#include <algorithm>
#include <cstring>

namespace orbelin {

namespace {

// With a one-character opening marker every cut starts at the first
// character, so the rule is: drop everything through the closing character,
// twice. That is what this does, with no editor in between.
bool cutsFromTheStart(const Markers& markers) { return markers.open.size() <= 1 && markers.close.size() == 1; }

// Position of `c` in `text`, or npos. Timing codes sit near the start of a
// line, so a short inline look beats a library call; memchr takes the rest.
std::size_t find(char c, std::string_view text) {
    constexpr std::size_t kInline = 24;
    const std::size_t head = std::min(text.size(), kInline);
    for (std::size_t i = 0; i < head; ++i) {
        if (text[i] == c) return i;
    }
    if (text.size() <= kInline) return std::string_view::npos;
    const void* hit = std::memchr(text.data() + kInline, c, text.size() - kInline);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

std::string_view dropThrough(char closing, std::string_view& line) {
    const std::size_t at = find(closing, line);
    if (at == std::string_view::npos) return {};
    const std::size_t cut = at + 1;
    const std::string_view piece = line.substr(0, cut);
    line.remove_prefix(cut);
    return piece;
}

std::string_view cleanFromTheStart(const LineList& source, LineList& result, char closing) {
    std::string_view lastCut;
    for (std::size_t i = 0; i < source.size(); ++i) {
        std::string_view line = source[i];
        for (int step = 0; step < 2; ++step) {
            if (const std::string_view piece = dropThrough(closing, line); !piece.empty()) lastCut = piece;
        }
        result.appendKept(line);
    }
    return lastCut;
}

std::string_view cleanWithEditor(const LineList& source, LineList& result, const Markers& markers) {
    LineEditor editor;
    std::string_view lastCut;
    for (std::size_t i = 0; i < source.size(); ++i) {
        editor.setText(source[i]);
        if (const std::string_view piece = cleanIn(editor, markers); !piece.empty()) lastCut = piece;
        appendCleaned(editor, source, result);
    }
    return lastCut;
}

}  // namespace

void appendCleaned(const LineEditor& editor, const LineList& source, LineList& result) {
    if (editor.head().empty()) {
        result.appendShared(editor.tail(), source);  // a suffix of the source line
    } else {
        result.append(editor.text());
    }
}

std::string_view cleanLines(const LineList& source, LineList& result, const Markers& markers) {
    result.setEncoding(source.encoding());
    result.reserve(result.size() + source.size());
    result.keepTextOf(source);
    if (cutsFromTheStart(markers)) return cleanFromTheStart(source, result, markers.close.front());
    return cleanWithEditor(source, result, markers);
}

}  // namespace orbelin
