#include <algorithm>
#include <new>

#include "orbelin/memory.hpp"

namespace orbelin {

// Every platform's large blocks are handed out the same way: the block's
// size travels with its owner, since releasing it needs it.
// A text block is filled whole, so one that would pass the memory limit is
// refused before a byte of it is touched.
SharedText makeSharedText(std::size_t bytes) {
    bytes = std::max<std::size_t>(bytes, 1);
    if (bytes >= memory::kMeasuredBlock && !memory::mayTake(bytes)) throw std::bad_alloc();
    char* block = static_cast<char*>(memory::allocate(bytes));
    try {
        return SharedText(block, [bytes](const char* p) { memory::release(const_cast<char*>(p), bytes); });
    } catch (...) {
        memory::release(block, bytes);
        throw;
    }
}

}  // namespace orbelin
