#pragma once
// What the standard error box says about an exception that escaped an
// event handler.
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace components {

// The message with a period appended, unless it already ends in a character
// whose code is at most that of the period (so "Stop!" and "Done." stay, an
// empty message stays empty). Bytes of UTF-8 or of an 8-bit code page: a
// character past ASCII ends in a byte above the period's, so it counts as
// above it, as it should.
[[nodiscard]] std::string errorBoxText(std::string_view message);

// The error box's text for what a handler threw; nothing for EAbort, which
// ends an operation silently.
[[nodiscard]] std::optional<std::string> errorBoxText(std::exception_ptr error);

}  // namespace components
