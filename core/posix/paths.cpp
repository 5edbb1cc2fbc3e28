/*
 * Returns what follows a path's last slash; "a/" gives an empty string.
 */
#include "orbelin/paths.hpp"

namespace orbelin {

std::string fileNamePart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace orbelin
