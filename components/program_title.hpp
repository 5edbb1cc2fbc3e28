#pragma once
// The application's title, taken from the program file's path: the file's
// name without its folder and without everything from its first dot, the
// first letter upper case and the rest lower case ("C:\Tools\ORBELIN.EXE"
// is "Orbelin"). Text is UTF-16, as both platforms hand paths over.
#include <string>
#include <string_view>

namespace components {

// What ends a folder in a program path on this platform.
#ifdef _WIN32
inline constexpr std::u16string_view kFolderSeparators = u"\\/:";
#else
inline constexpr std::u16string_view kFolderSeparators = u"/";
#endif

// `toUpper` and `toLower` map a string's letters as the platform does
// (std::u16string -> std::u16string); case beyond ASCII is the platform's.
template <class ToUpper, class ToLower>
std::u16string programTitle(std::u16string_view programPath, ToUpper toUpper, ToLower toLower,
                            std::u16string_view folderSeparators = kFolderSeparators) {
    const std::size_t folderEnd = programPath.find_last_of(folderSeparators);
    std::u16string_view name = folderEnd == std::u16string_view::npos ? programPath : programPath.substr(folderEnd + 1);
    name = name.substr(0, name.find(u'.'));
    if (name.empty()) return {};
    return toUpper(std::u16string(name.substr(0, 1))) + toLower(std::u16string(name.substr(1)));
}

}  // namespace components
