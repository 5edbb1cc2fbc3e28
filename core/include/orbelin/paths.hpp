#pragma once
// Where a file name starts in a path, by one rule per platform: the
// characters that end a folder (or, on Windows, a drive) are the platform's.
// The caption, the application's title and a name typed into the open
// dialog all split a path this way.
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace orbelin {

// The characters that end a folder in a path on this platform, all ASCII.
[[nodiscard]] std::string_view folderSeparators() noexcept;

// Where the file-name part of `path` starts: just past its last folder
// separator, or 0 when it has none. For paths of any character type, so
// that UTF-16 paths split the same way as UTF-8 ones.
template <class Char>
[[nodiscard]] std::size_t fileNameStart(std::basic_string_view<Char> path) noexcept {
    const std::string_view separators = folderSeparators();
    for (std::size_t i = path.size(); i > 0; --i) {
        const auto c = static_cast<std::make_unsigned_t<Char>>(path[i - 1]);
        // Compared as ASCII only: a unit above 127 is never one, however it narrows.
        if (c < 128 && separators.find(char(c)) != std::string_view::npos) return i;
    }
    return 0;
}

// The file-name part of a path: what follows its last folder separator; a
// path without one is its own file-name part.
[[nodiscard]] inline std::string fileNamePart(const std::string& path) {
    return path.substr(fileNameStart(std::string_view(path)));
}

}  // namespace orbelin
