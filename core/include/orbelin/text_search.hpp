#pragma once
#include <cstddef>
#include <string_view>

namespace orbelin {

// 1-based index of the first occurrence of `sub` in `s`, comparing bytes
// exactly; 0 when it does not occur, when either is empty, or when `sub` is
// longer than `s`. Inline: it runs twice for every line of a file.
inline std::size_t position(std::string_view sub, std::string_view s) noexcept {
    if (sub.empty() || s.empty() || sub.size() > s.size()) return 0;
    // A single character is found by memchr; longer texts by their first
    // character, then compared.
    const std::size_t at = sub.size() == 1 ? s.find(sub.front()) : s.find(sub);
    return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace orbelin
