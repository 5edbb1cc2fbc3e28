#include "orbelin/text_search.hpp"

namespace orbelin {

std::size_t position(std::string_view sub, std::string_view s) noexcept {
    if (sub.empty() || s.empty() || sub.size() > s.size()) return 0;
    const std::size_t at = s.find(sub);  // memchr-driven in the standard library
    return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace orbelin
