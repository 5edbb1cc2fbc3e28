#include "orbelin/paths.hpp"

namespace orbelin {

// A backslash ends a folder and a colon a drive ("C:name" is "name" in the
// current folder of drive C). A forward slash is left alone: the names the
// open dialog returns and the program's own path never contain one, so it
// is part of the name here.
std::string_view folderSeparators() noexcept { return "\\:"; }

}  // namespace orbelin
