#pragma once
#include <cstddef>
#include <string_view>

namespace orbelin {

// 1-based index of the first occurrence of `sub` in `s`, comparing bytes
// exactly; 0 when it does not occur, when either is empty, or when `sub` is
// longer than `s`.
std::size_t position(std::string_view sub, std::string_view s) noexcept;

}  // namespace orbelin
