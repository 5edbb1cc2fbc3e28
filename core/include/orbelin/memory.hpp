#pragma once
// Allocation for the big arrays of a line file (its text, its lines' records).
// Large blocks come straight from the system, so they go back to it whole
// when released and are measured against its memory limit before they are
// touched.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace orbelin {

namespace memory {

// Bytes this process may still take before the system would end it rather
// than fail an allocation (a control group's memory limit on Linux); the
// largest value where no such limit is known.
std::uint64_t headroom();

// Left free for the rest of the program (its window, an error box) when a
// load or a large block is measured against headroom().
inline constexpr std::uint64_t kSpare = std::uint64_t{16} << 20;

// Blocks from this size on are measured against headroom() before they are
// taken; smaller ones are not worth the look.
inline constexpr std::size_t kMeasuredBlock = std::size_t{1} << 20;

// Whether `bytes` more can be taken with kSpare still left.
inline bool mayTake(std::uint64_t bytes) {
    const std::uint64_t room = headroom();
    return room >= kSpare && bytes <= room - kSpare;
}

void* allocate(std::size_t bytes);                      // throws std::bad_alloc
void release(void* block, std::size_t bytes) noexcept;  // `bytes` as allocated

template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}
    // A block of records is filled as lines come, so one that would pass
    // the memory limit is refused before a byte of it is touched.
    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kMeasuredBlock && !mayTake(bytes)) throw std::bad_alloc();
        return static_cast<T*>(memory::allocate(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept { memory::release(p, n * sizeof(T)); }
    friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

}  // namespace memory

// Keeps a block of text alive for every list that points into it.
using SharedText = std::shared_ptr<const char[]>;

// A new writable block of `bytes` bytes to hold text. Throws std::bad_alloc.
SharedText makeSharedText(std::size_t bytes);

}  // namespace orbelin
