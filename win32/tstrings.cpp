/*
 * Converts one line to UTF-16 using the encoding its list carries.
 */
#include "tstrings.hpp"

#include "text.hpp"

namespace widgets {

std::wstring TStrings::displayText(std::size_t i) const { return widgets::displayText(at(i), lines().encoding()); }

}  // namespace widgets
