#pragma once
#include <string>

namespace orbelin {

// The file-name part of a path: what follows its last folder separator, as
// this platform writes them; a path without one is its own file-name part.
std::string fileNamePart(const std::string& path);

}  // namespace orbelin
