#pragma once
// The text a find dialog holds.
#include <string>
#include <string_view>

namespace components {

// A find text holds at most this many characters; the rest is dropped.
inline constexpr std::size_t kFindTextLimit = 255;

// `text` (UTF-8) cut to kFindTextLimit characters, never inside one: a
// character is a byte that does not continue a UTF-8 sequence together
// with the continuation bytes that follow it.
[[nodiscard]] std::string limitFindText(std::string_view text);

}  // namespace components
