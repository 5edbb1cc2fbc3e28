#pragma once
// The application's title, taken from the program file's path: the file's
// name without its folder and without everything from its first dot, the
// first letter upper case and the rest lower case ("C:\Tools\ORBELIN.EXE"
// is "Orbelin" on Windows). Where the name starts is the core's rule for
// this platform. Text is UTF-16, as both platforms hand paths over.
#include <string>
#include <string_view>

#include "orbelin/paths.hpp"

namespace components {

// `toUpper` and `toLower` map a string's letters as the platform does
// (std::u16string -> std::u16string); case beyond ASCII is the platform's.
template <class ToUpper, class ToLower>
std::u16string programTitle(std::u16string_view programPath, ToUpper toUpper, ToLower toLower) {
    std::u16string_view name = programPath.substr(orbelin::fileNameStart(programPath));
    name = name.substr(0, name.find(u'.'));
    if (name.empty()) return {};
    return toUpper(std::u16string(name.substr(0, 1))) + toLower(std::u16string(name.substr(1)));
}

}  // namespace components
