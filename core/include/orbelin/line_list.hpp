#pragma once
// An ordered list of lines stored compactly, never one heap string per line.
// How the lines are held is the list's own business; from outside a line is
// a view of its bytes:
// - a loaded file's lines are one record of 8 bytes each (where the line
//   starts in the file's text, and its length), views into that text;
// - a list that takes the rest of each line of such a list in order, as a
//   cleaning run does, holds one number a line, how much of the source line
//   was cut; the bytes stay the source's;
// - anything else is a pointer and a length a line, copied lines packed
//   into shared chunks.
// A list falls back to the last form by itself when a line does not fit the
// form it is in.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orbelin/memory.hpp"
#include "orbelin/text_encoding.hpp"

namespace orbelin {

class LineEditor;
class LineList;
namespace testing {
struct ListCapacity;
}

// The file a list's lines were read from, so that saving can refuse to
// replace it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool known = false;
};

// A line of a list, with the list and the place it came from, so that what is
// made of it can share the list's bytes.
struct ListedLine : std::string_view {
    ListedLine(std::string_view text, const LineList& list, std::size_t index) noexcept
        : std::string_view(text), list(&list), index(index) {}
    const LineList* list;
    std::size_t index;
};

class LineList {
public:
    // What a line of a loaded file costs in memory beyond its text: its
    // record in the loaded list and its record in the list cleaned from it.
    static constexpr std::size_t kBytesPerLoadedLine = 8 + sizeof(std::uint32_t);

    LineList() = default;
    // A moved-from list is empty and must not keep writing into the free
    // room of a chunk that now belongs to the list it moved into.
    LineList(LineList&& other) noexcept { *this = std::move(other); }
    LineList& operator=(LineList&& other) noexcept;
    // Copies would share the append area of the original; nothing needs them.
    LineList(const LineList&) = delete;
    LineList& operator=(const LineList&) = delete;

    [[nodiscard]] std::size_t size() const noexcept {
        switch (form_) {
            case Form::Spans: return spans_.size();
            case Form::Pieces: return pieces_->records.size();
            case Form::Cuts: break;
        }
        return cuts_.size();
    }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] std::string_view operator[](std::size_t i) const noexcept {
        switch (form_) {
            case Form::Spans: return {spans_[i].data, spans_[i].size};
            case Form::Pieces: {
                const Piece p = pieces_->records[i];
                return {pieces_->base + p.offset, p.length};
            }
            case Form::Cuts: break;
        }
        const Piece p = pieces_->records[firstPiece_ + i];
        const std::uint32_t cut = cuts_[i];
        return {pieces_->base + p.offset + cut, p.length - cut};
    }
    // Line `i` with where it came from.
    [[nodiscard]] ListedLine line(std::size_t i) const noexcept { return {(*this)[i], *this, i}; }

    // The encoding the lines came from and are saved back in.
    [[nodiscard]] TextEncoding encoding() const noexcept { return encoding_; }
    void setEncoding(TextEncoding e) noexcept { encoding_ = e; }

    // The file the lines came from; saving never replaces it.
    [[nodiscard]] const FileIdentity& origin() const noexcept { return origin_; }
    void setOrigin(const FileIdentity& origin) noexcept { origin_ = origin; }

    // Lines taken from `source` are saved like it: in its encoding, and never
    // over the file it came from. A list that takes its first line from
    // another follows it by itself.
    void followFileOf(const LineList& source) noexcept {
        encoding_ = source.encoding_;
        origin_ = source.origin_;
    }

    // Appends a copy of `line`. Throws InsertError if the list refuses it.
    void append(std::string_view line);

    void clear() noexcept;

private:
    friend void splitLines(const char* text, std::size_t size, const SharedText& owner, LineList& out);
    friend void appendCleaned(const LineEditor& editor, const ListedLine& line, LineList& result);
    friend void loadLineFile(const std::string& path, LineList& list);
    // The tests' way to a list that refuses lines, which otherwise takes a
    // system short of memory.
    friend struct testing::ListCapacity;

    enum class Form : unsigned char { Spans, Pieces, Cuts };
    struct Span {
        const char* data;
        std::size_t size;
    };
    struct Piece {
        std::uint32_t offset;
        std::uint32_t length;
    };
    static_assert(sizeof(Piece) + sizeof(std::uint32_t) == kBytesPerLoadedLine);
    // A loaded file's text and its lines; shared with the lists cut from it,
    // never changed once another list holds it.
    struct Pieces {
        SharedText text;
        const char* base = nullptr;  // where the split text starts, in `text`
        std::vector<Piece, memory::LargeAllocator<Piece>> records;
    };

    void splitText(const char* text, std::size_t size, const SharedText& owner);
    // Appends what is left of `line` after its first `cut` bytes, sharing
    // its list's bytes. Throws InsertError if refused.
    void appendRest(const ListedLine& line, std::size_t cut) {
        const LineList& source = *line.list;
        if (form_ == Form::Cuts && source.pieces_ == pieces_ && source.form_ == Form::Pieces &&
            line.index == firstPiece_ + cuts_.size() && cuts_.size() < cuts_.capacity() && cuts_.size() < limit_) {
            cuts_.push_back(static_cast<std::uint32_t>(cut));  // the common case, kept inline
        } else {
            appendRestSlow(line, cut);
        }
    }
    void appendRestSlow(const ListedLine& line, std::size_t cut);
    void pushSpan(Span s) {
        if (spans_.size() < limit_ && spans_.size() < spans_.capacity()) {
            spans_.push_back(s);  // the common case, kept inline
        } else {
            pushSpanSlow(s);
        }
    }
    void pushSpanSlow(Span s);
    void growRecords(std::vector<Piece, memory::LargeAllocator<Piece>>& records) const;
    void startCuts(const LineList& source, std::size_t first);
    void becomeSpans();
    void keepAlive(const SharedText& owner);
    void keepTextOf(const LineList& source);
    char* reserveCopySpace(std::size_t bytes);

    Form form_ = Form::Spans;
    std::vector<Span, memory::LargeAllocator<Span>> spans_;
    std::vector<SharedText> owners_;  // every buffer some span points into
    // The list whose buffers were last adopted, so sharing from it again is O(1).
    const LineList* adoptedFrom_ = nullptr;
    std::size_t adoptedCount_ = 0;
    const char* adoptedLast_ = nullptr;
    char* copyCursor_ = nullptr;      // free space in the newest owned chunk
    std::size_t copySpace_ = 0;
    std::shared_ptr<Pieces> pieces_;  // Pieces: ours; Cuts: the source's
    std::size_t firstPiece_ = 0;      // Cuts: the source's line of our line 0
    std::vector<std::uint32_t, memory::LargeAllocator<std::uint32_t>> cuts_;
    std::size_t limit_ = std::numeric_limits<std::size_t>::max();  // past it, InsertError
    TextEncoding encoding_ = TextEncoding::Bytes;
    FileIdentity origin_;
};

}  // namespace orbelin
