#include "orbelin/paths.hpp"

namespace orbelin {

// Only a slash ends a folder: a backslash or a colon is an ordinary
// character of a name here.
std::string_view folderSeparators() noexcept { return "/"; }

}  // namespace orbelin
