/*
 * Splits a semicolon-separated pattern text into bare extensions, then tries each in turn on the
 * chosen path through the caller's `exists`, returning the path unchanged when none fits.
 */
#include "default_extension.hpp"

#include "orbelin/paths.hpp"

namespace components {

std::vector<std::string> defaultExtensions(std::string_view text) {
    std::vector<std::string> extensions;
    while (!text.empty()) {
        const std::size_t semicolon = text.find(';');
        // Without a semicolon, substr clamps npos to the rest, and emptying `text` below ends the
        // loop.
        std::string_view pattern = text.substr(0, semicolon);
        text = semicolon == std::string_view::npos ? std::string_view{} : text.substr(semicolon + 1);
        // "*.txt" and ".txt" name txt, as a bare "txt" does.
        if (const std::size_t dot = pattern.rfind('.'); dot != std::string_view::npos) pattern.remove_prefix(dot + 1);
        // Drops empty pieces, as in "txt;;sub", and wildcards: "*.*" has become "*" here.
        if (pattern.empty() || pattern.find_first_of("*?") != std::string_view::npos) continue;
        extensions.emplace_back(pattern);
    }
    return extensions;
}

std::string withDefaultExtension(const std::string& chosen, std::string_view defaultExt,
                                 const std::function<bool(const std::string&)>& exists) {
    const std::string_view name = std::string_view(chosen).substr(orbelin::fileNameStart(std::string_view(chosen)));
    // Looking for the dot in `name` alone keeps a dotted folder from counting as an extension.
    if (name.empty() || name.find('.') != std::string_view::npos || exists(chosen)) return chosen;
    for (const std::string& extension : defaultExtensions(defaultExt)) {
        std::string candidate = chosen + '.' + extension;
        if (exists(candidate)) return candidate;
    }
    return chosen;
}

}  // namespace components
