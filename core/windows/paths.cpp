#include "orbelin/paths.hpp"

namespace orbelin {

// A backslash ends a folder and a colon a drive ("C:name" is "name" in the
// current folder of drive C). A forward slash is left alone: the names the
// open dialog returns never contain one, so it is part of the name here.
std::string fileNamePart(const std::string& path) {
    const auto separator = path.find_last_of("\\:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace orbelin
