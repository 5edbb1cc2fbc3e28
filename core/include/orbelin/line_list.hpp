#pragma once
// An ordered list of lines stored compactly: one span per line pointing into
// shared text buffers, never one heap string per line. A list can hold views
// of another list's text (a cleaned line is a suffix of its source line), so
// cleaning a file copies no text at all.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "orbelin/memory.hpp"
#include "orbelin/text_encoding.hpp"

namespace orbelin {

// The file a list's lines were read from, so that saving can refuse to
// replace it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool known = false;
};

class LineList {
public:
    LineList() = default;
    // A moved-from list is empty and must not keep writing into the free
    // room of a chunk that now belongs to the list it moved into.
    LineList(LineList&& other) noexcept { *this = std::move(other); }
    LineList& operator=(LineList&& other) noexcept;
    // Copies would share the append area of the original; nothing needs them.
    LineList(const LineList&) = delete;
    LineList& operator=(const LineList&) = delete;

    [[nodiscard]] std::size_t size() const noexcept { return spans_.size(); }
    [[nodiscard]] bool empty() const noexcept { return spans_.empty(); }
    [[nodiscard]] std::string_view operator[](std::size_t i) const noexcept {
        return {spans_[i].data, spans_[i].size};
    }

    // The encoding the lines came from and are saved back in.
    [[nodiscard]] TextEncoding encoding() const noexcept { return encoding_; }
    void setEncoding(TextEncoding e) noexcept { encoding_ = e; }

    // The file the lines came from; saving never replaces it.
    [[nodiscard]] const FileIdentity& origin() const noexcept { return origin_; }
    void setOrigin(const FileIdentity& origin) noexcept { origin_ = origin; }

    // Lines taken from `source` are saved like it: in its encoding, and never
    // over the file it came from. Holds even before any line is taken.
    void followFileOf(const LineList& source) noexcept {
        encoding_ = source.encoding_;
        origin_ = source.origin_;
    }

    // Appends a copy of `line`. Throws InsertError if the list refuses it.
    void append(std::string_view line);

    // Keeps `owner` alive for this list, so lines in it can be appended with
    // appendKept.
    void keepText(const SharedText& owner) { keepAlive(owner); }

    // Keeps the text of `source` alive for this list, so its lines (or parts
    // of them) can be appended with appendKept. Inline: a cleaning run asks
    // for every line, and after the first time the answer is "kept already".
    void keepTextOf(const LineList& source) {
        if (&source == this || source.owners_.empty()) return;
        if (adoptedFrom_ == &source && adoptedCount_ == source.owners_.size() &&
            adoptedLast_ == source.owners_.back().get()) {
            return;
        }
        adoptAllTextOf(source);
    }
    // Appends `line` without copying; it must lie in text this list already
    // keeps alive. Throws InsertError if refused.
    void appendKept(std::string_view line) { pushSpan({line.data(), line.size()}); }

    void reserve(std::size_t lines);
    void clear() noexcept;

    // The most lines the list accepts; past it append throws InsertError.
    [[nodiscard]] std::size_t capacityLimit() const noexcept { return limit_; }
    void setCapacityLimit(std::size_t lines) noexcept { limit_ = lines; }

private:
    struct Span {
        const char* data;
        std::size_t size;
    };

    void pushSpan(Span s) {
        if (spans_.size() < limit_ && spans_.size() < spans_.capacity()) {
            spans_.push_back(s);  // the common case, kept inline
        } else {
            pushSpanSlow(s);
        }
    }
    void pushSpanSlow(Span s);
    void keepAlive(const SharedText& owner);
    void adoptAllTextOf(const LineList& source);
    char* reserveCopySpace(std::size_t bytes);

    std::vector<Span, memory::LargeAllocator<Span>> spans_;
    std::vector<SharedText> owners_;  // every buffer some span points into
    // The list whose buffers were last adopted, so sharing from it again is O(1).
    const LineList* adoptedFrom_ = nullptr;
    std::size_t adoptedCount_ = 0;
    const char* adoptedLast_ = nullptr;
    char* copyCursor_ = nullptr;      // free space in the newest owned chunk
    std::size_t copySpace_ = 0;
    std::size_t limit_ = std::numeric_limits<std::size_t>::max();
    TextEncoding encoding_ = TextEncoding::Bytes;
    FileIdentity origin_;
};

}  // namespace orbelin
