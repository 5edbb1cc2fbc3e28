#pragma once
// Building line lists and catching error texts, for the line-file tests.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "orbelin/line_list.hpp"

namespace orbelin::testing {

inline LineList listOf(const std::vector<std::string>& lines) {
    LineList list;
    for (const auto& l : lines) list.append(l);
    return list;
}

// The lines of `text`, each ended by CR LF, as a save writes them.
inline LineList listOfText(const std::string& text) {
    LineList list;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        list.append(std::string_view(text).substr(at, end - at));
        at = end + 2;
    }
    return list;
}

// The message of the E that `action` throws, or "<no error>".
template <class E>
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace orbelin::testing
