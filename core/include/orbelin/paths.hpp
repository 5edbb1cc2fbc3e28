#pragma once
// Pieces of a path as the platform's file system spells them.
#include <string>

namespace orbelin {

// What follows the path's last separator; a path with none is its own
// file-name part.
std::string fileNamePart(const std::string& path);

}  // namespace orbelin
