#pragma once
// A line list that refuses lines past a count, as a list does when the
// system is short of memory: the tests' own switch, kept out of the list's
// interface.
#include <cstddef>

#include "orbelin/line_list.hpp"

namespace orbelin::testing {

struct ListCapacity {
    static void limit(LineList& list, std::size_t lines) noexcept { list.limit_ = lines; }
    [[nodiscard]] static std::size_t of(const LineList& list) noexcept { return list.limit_; }
};

}  // namespace orbelin::testing
