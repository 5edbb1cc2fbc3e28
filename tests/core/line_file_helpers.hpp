#pragma once
// Building line lists and catching error texts, for the line-file tests.
#include <functional>
#include <string>
#include <vector>

#include "orbelin/line_list.hpp"

namespace orbelin::testing {

inline LineList listOf(const std::vector<std::string>& lines) {
    LineList list;
    for (const auto& l : lines) list.append(l);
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
