#include "orbelin/memory.hpp"

#include <sys/mman.h>

#include <new>

namespace orbelin {

namespace memory {

namespace {
// Below this, the ordinary heap is faster and wastes nothing.
constexpr std::size_t kLargeBlock = std::size_t{1} << 20;
}  // namespace

void* allocate(std::size_t bytes) {
    if (bytes < kLargeBlock) return ::operator new(bytes);
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // No huge-page hint: a run starts on memory that sat idle, where the
    // kernel clears each fresh huge page whole and a cold run took twice as
    // long with it (bench/README.md).
    return block;
}

void release(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes < kLargeBlock) {
        ::operator delete(block);
    } else {
        ::munmap(block, bytes);
    }
}

}  // namespace memory

}  // namespace orbelin
