#pragma once
// The file a name chosen in the open dialog stands for, the same on every
// platform (each system's dialog does something else with a default
// extension such as "*.txt;*.sub", so neither is given one).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace components {

// The extensions a default-extension text names, in order:
// "*.txt;*.sub" gives txt and sub, "txt" gives txt; "*.*" or "" give none.
[[nodiscard]] std::vector<std::string> defaultExtensions(std::string_view text);

// A name that exists as typed, or whose file-name part (orbelin::fileNameStart)
// holds a dot, is taken as typed. Otherwise the first of the default
// extensions under which a file exists is added; when there is none the
// name stays as typed, so that opening it reports the name the user gave.
[[nodiscard]] std::string withDefaultExtension(const std::string& chosen, std::string_view defaultExt,
                                               const std::function<bool(const std::string&)>& exists);

}  // namespace components
