/*
 * Stores a list of lines as spans, pointing either into shared text buffers or into chunks the
 * list fills with copies. Each buffer stays alive through an entry in owners_, so the spans remain
 * valid as long as the list holds them. Copied lines advance a cursor through the newest chunk,
 * and a failed allocation or a full list surfaces as InsertError.
 */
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
}  // namespace

LineList& LineList::operator=(LineList&& other) noexcept {
    if (this == &other) return *this;
    spans_ = std::move(other.spans_);
    owners_ = std::move(other.owners_);
    // The copy cursor points into a chunk whose owner has just moved here, so the source must give
    // it up or its next append would write into this list's text.
    adoptedFrom_ = std::exchange(other.adoptedFrom_, nullptr);
    adoptedCount_ = std::exchange(other.adoptedCount_, 0);
    adoptedLast_ = std::exchange(other.adoptedLast_, nullptr);
    copyCursor_ = std::exchange(other.copyCursor_, nullptr);
    copySpace_ = std::exchange(other.copySpace_, 0);
    limit_ = other.limit_;
    encoding_ = other.encoding_;
    origin_ = other.origin_;
    other.spans_.clear();
    other.owners_.clear();
    return *this;
}

void LineList::pushSpanSlow(Span s) {
    if (spans_.size() >= limit_) throw InsertError();
    try {
        spans_.push_back(s);
    } catch (const std::bad_alloc&) {
        throw InsertError();
    } catch (const std::length_error&) {
        throw InsertError();
    }
}

void LineList::keepAlive(const SharedText& owner) {
    // Lines are appended in runs from the same buffer; checking the newest
    // owner keeps this O(1) per line.
    if (!owners_.empty() && owners_.back() == owner) return;
    if (std::find(owners_.begin(), owners_.end(), owner) != owners_.end()) return;
    try {
        owners_.push_back(owner);
    } catch (const std::bad_alloc&) {
        throw InsertError();
    }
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
    // Checked before copying, so a refused line allocates no chunk.
    if (spans_.size() >= limit_) throw InsertError();
    if (line.empty()) {
        pushSpan({nullptr, 0});
        return;
    }
    char* dest = reserveCopySpace(line.size());
    std::memcpy(dest, line.data(), line.size());
    pushSpan({dest, line.size()});
    // Advanced last: if adding the span throws, the next line reuses these bytes.
    copyCursor_ += line.size();
    copySpace_ -= line.size();
}

void LineList::adoptAllTextOf(const LineList& source) {
    for (const SharedText& owner : source.owners_) keepAlive(owner);
    adoptedFrom_ = &source;
    adoptedCount_ = source.owners_.size();
    adoptedLast_ = source.owners_.back().get();
}

void LineList::reserve(std::size_t lines) {
    try {
        spans_.reserve(std::min(lines, limit_));
    } catch (const std::bad_alloc&) {
        throw InsertError();
    } catch (const std::length_error&) {
        throw InsertError();
    }
}

void LineList::clear() noexcept {
    spans_.clear();
    owners_.clear();
    adoptedFrom_ = nullptr;
    adoptedCount_ = 0;
    adoptedLast_ = nullptr;
    // The chunk behind the cursor may be gone with its owner; zero space makes the next non-empty
    // append allocate.
    copyCursor_ = nullptr;
    copySpace_ = 0;
}

}  // namespace orbelin
