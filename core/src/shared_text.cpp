#include <algorithm>

#include "orbelin/memory.hpp"

namespace orbelin {

// Every platform's large blocks are handed out the same way: the block's
// size travels with its owner, since releasing it needs it.
SharedText makeSharedText(std::size_t bytes) {
    bytes = std::max<std::size_t>(bytes, 1);
    char* block = static_cast<char*>(memory::allocate(bytes));
    try {
        return SharedText(block, [bytes](const char* p) { memory::release(const_cast<char*>(p), bytes); });
    } catch (...) {
        memory::release(block, bytes);
        throw;
    }
}

}  // namespace orbelin
