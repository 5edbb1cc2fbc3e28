#include "orbelin/line_list.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "orbelin/errors.hpp"

namespace orbelin {

namespace {
// Copied lines are packed into chunks so short lines cost no allocation each.
constexpr std::size_t kCopyChunk = 64 * 1024;
// Offsets and lengths of a loaded text's lines are 32 bits; a larger text
// is held as spans.
constexpr std::size_t kMostPiecesText = std::numeric_limits<std::uint32_t>::max();

// Runs `grow` (a vector's reserve or push_back); a refusal is InsertError.
template <class Grow>
void growOrRefuse(Grow&& grow) {
    try {
        grow();
    } catch (const std::bad_alloc&) {
        throw InsertError();
    } catch (const std::length_error&) {
        throw InsertError();
    }
}
}  // namespace

LineList& LineList::operator=(LineList&& other) noexcept {
    if (this == &other) return *this;
    form_ = std::exchange(other.form_, Form::Spans);
    spans_ = std::move(other.spans_);
    owners_ = std::move(other.owners_);
    adoptedFrom_ = std::exchange(other.adoptedFrom_, nullptr);
    adoptedCount_ = std::exchange(other.adoptedCount_, 0);
    adoptedLast_ = std::exchange(other.adoptedLast_, nullptr);
    copyCursor_ = std::exchange(other.copyCursor_, nullptr);
    copySpace_ = std::exchange(other.copySpace_, 0);
    pieces_ = std::move(other.pieces_);
    firstPiece_ = std::exchange(other.firstPiece_, 0);
    cuts_ = std::move(other.cuts_);
    limit_ = other.limit_;
    encoding_ = other.encoding_;
    origin_ = other.origin_;
    other.spans_.clear();
    other.owners_.clear();
    other.cuts_.clear();
    other.pieces_.reset();
    return *this;
}

void LineList::pushSpanSlow(Span s) {
    if (spans_.size() >= limit_) throw InsertError();
    growOrRefuse([&] { spans_.push_back(s); });
}

void LineList::keepAlive(const SharedText& owner) {
    // Lines are appended in runs from the same buffer; checking the newest
    // owner keeps this O(1) per line.
    if (!owners_.empty() && owners_.back() == owner) return;
    if (std::find(owners_.begin(), owners_.end(), owner) != owners_.end()) return;
    growOrRefuse([&] { owners_.push_back(owner); });
}

void LineList::keepTextOf(const LineList& source) {
    if (&source == this) return;
    if (source.form_ != Form::Spans) {
        keepAlive(source.pieces_->text);
        return;
    }
    if (source.owners_.empty()) return;
    // Every line is asked for; after the first time the answer is "kept already".
    if (adoptedFrom_ == &source && adoptedCount_ == source.owners_.size() &&
        adoptedLast_ == source.owners_.back().get()) {
        return;
    }
    for (const SharedText& owner : source.owners_) keepAlive(owner);
    adoptedFrom_ = &source;
    adoptedCount_ = source.owners_.size();
    adoptedLast_ = source.owners_.back().get();
}

// The lines as they are, as spans: the one form that takes any line.
void LineList::becomeSpans() {
    if (form_ == Form::Spans) return;
    std::vector<Span, memory::LargeAllocator<Span>> spans;
    const std::size_t count = size();
    growOrRefuse([&] { spans.reserve(count + 1); });
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view line = (*this)[i];
        spans.push_back({line.data(), line.size()});
    }
    keepAlive(pieces_->text);
    spans_ = std::move(spans);
    cuts_ = {};
    pieces_.reset();
    firstPiece_ = 0;
    form_ = Form::Spans;
}

char* LineList::reserveCopySpace(std::size_t bytes) {
    // Space left in the old chunk is abandoned, not split: with 5,536 bytes left, a 6,000-byte
    // line opens a new 65,536-byte chunk, and a 100,000-byte line gets one of exactly its size.
    if (bytes <= copySpace_) return copyCursor_;
    const std::size_t chunkSize = std::max(bytes, kCopyChunk);
    SharedText chunk;
    try {
        chunk = makeSharedText(chunkSize);
        owners_.push_back(chunk);
    } catch (const std::bad_alloc&) {
        throw InsertError();
    }
    // Set only after the owner is stored, so a failed allocation leaves the old cursor usable.
    copyCursor_ = const_cast<char*>(chunk.get());  // ours alone until shared
    copySpace_ = chunkSize;
    return copyCursor_;
}

void LineList::append(std::string_view line) {
    if (size() >= limit_) throw InsertError();
    becomeSpans();
    if (line.empty()) {
        pushSpan({nullptr, 0});
        return;
    }
    char* dest = reserveCopySpace(line.size());
    std::memcpy(dest, line.data(), line.size());
    pushSpan({dest, line.size()});
    copyCursor_ += line.size();
    copySpace_ -= line.size();
}

// A cleaning run's first line: from here on one number a line, with room
// for the rest of the source's lines made once, so the list never moves.
void LineList::startCuts(const LineList& source, std::size_t first) {
    std::vector<std::uint32_t, memory::LargeAllocator<std::uint32_t>> cuts;
    growOrRefuse([&] { cuts.reserve(std::min(source.size() - first, limit_)); });
    clear();
    cuts_ = std::move(cuts);
    pieces_ = source.pieces_;
    firstPiece_ = first;
    form_ = Form::Cuts;
    followFileOf(source);
}

void LineList::appendRestSlow(const ListedLine& line, std::size_t cut) {
    if (size() >= limit_) throw InsertError();
    const LineList& source = *line.list;
    const bool fromPieces = source.form_ == Form::Pieces && &source != this;
    if (fromPieces && empty()) startCuts(source, line.index);
    if (fromPieces && form_ == Form::Cuts && pieces_ == source.pieces_ && line.index == firstPiece_ + cuts_.size()) {
        growOrRefuse([&] { cuts_.push_back(static_cast<std::uint32_t>(cut)); });
        return;
    }
    if (empty()) followFileOf(source);
    becomeSpans();
    keepTextOf(source);
    pushSpan({line.data() + cut, line.size() - cut});
}

// The line breaks of a text, found with memchr: CR and LF are each searched
// once over the text, the next of each kept until the lines pass it, so a
// file of LF lines never looks for a CR twice. The text holds no NUL.
class Breaks {
public:
    Breaks(const char* text, const char* end) noexcept : end_(end), cr_(find('\r', text)), lf_(find('\n', text)) {}

    // The first CR or LF at or after `at`, or the end of the text.
    const char* next(const char* at) noexcept {
        if (cr_ < at) cr_ = find('\r', at);
        if (lf_ < at) lf_ = find('\n', at);
        return std::min(cr_, lf_);
    }

    // Past the line break at `at`, if any: CR LF, a lone CR or a lone LF.
    const char* past(const char* at) const noexcept {
        if (at < end_ && *at == '\r') ++at;
        if (at < end_ && *at == '\n') ++at;
        return at;
    }

private:
    const char* find(char c, const char* from) const noexcept {
        const void* hit = std::memchr(from, c, static_cast<std::size_t>(end_ - from));
        return hit ? static_cast<const char*>(hit) : end_;
    }

    const char* end_;
    const char* cr_;
    const char* lf_;
};

void LineList::splitText(const char* text, std::size_t size, const SharedText& owner) {
    const char* const end = text + size;
    Breaks breaks(text, end);
    if (!empty() || size > kMostPiecesText) {
        becomeSpans();
        keepAlive(owner);
        for (const char* at = text; at < end;) {
            const char* stop = breaks.next(at);
            pushSpan({at, static_cast<std::size_t>(stop - at)});
            at = breaks.past(stop);
        }
        return;
    }
    auto pieces = std::make_shared<Pieces>();
    pieces->text = owner;
    pieces->base = text;
    auto& records = pieces->records;
    // Room for lines of 16 bytes on average: real subtitle lines are
    // longer, and pages of room never used are never touched.
    growOrRefuse([&] { records.reserve(std::min(size / 16 + 1, limit_)); });
    for (const char* at = text; at < end;) {
        const char* stop = breaks.next(at);
        if (records.size() == records.capacity()) growRecords(records);
        records.push_back({static_cast<std::uint32_t>(at - text), static_cast<std::uint32_t>(stop - at)});
        at = breaks.past(stop);
    }
    clear();
    pieces_ = std::move(pieces);
    form_ = Form::Pieces;
}

// Twice the room, if the lines' records would fit in memory in both lists
// (this one, and the one a cleaning run makes from it): the system would
// rather end the program than refuse the pages once they are touched.
void LineList::growRecords(std::vector<Piece, memory::LargeAllocator<Piece>>& records) const {
    if (records.size() >= limit_) throw InsertError();
    const std::size_t grown = std::min(std::max<std::size_t>(records.capacity() * 2, 16), limit_);
    if (!memory::mayTake(std::uint64_t{grown} * kBytesPerLoadedLine)) throw InsertError();
    growOrRefuse([&] { records.reserve(grown); });
}

void LineList::clear() noexcept {
    form_ = Form::Spans;
    spans_.clear();
    owners_.clear();
    adoptedFrom_ = nullptr;
    adoptedCount_ = 0;
    adoptedLast_ = nullptr;
    copyCursor_ = nullptr;
    copySpace_ = 0;
    pieces_.reset();
    firstPiece_ = 0;
    cuts_ = {};
}

}  // namespace orbelin
