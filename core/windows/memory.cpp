#include "orbelin/memory.hpp"

#include <windows.h>

#include <cstdint>
#include <new>

namespace orbelin {

namespace memory {

namespace {
// Below this, the ordinary heap is faster and wastes nothing.
constexpr std::size_t kLargeBlock = std::size_t{1} << 20;
}  // namespace

// Large blocks straight from the system: they are returned to it whole when
// released instead of staying in the heap, and are zeroed only as touched.
// (Large pages need a privilege ordinary users lack, so none are asked for.)
// Windows fails a commit past a job's limit instead of ending the process.
std::uint64_t headroom() { return UINT64_MAX; }

void* allocate(std::size_t bytes) {
    if (bytes < kLargeBlock) return ::operator new(bytes);
    void* block = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void release(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes < kLargeBlock) {
        ::operator delete(block);
    } else {
        ::VirtualFree(block, 0, MEM_RELEASE);
    }
}

}  // namespace memory

}  // namespace orbelin
