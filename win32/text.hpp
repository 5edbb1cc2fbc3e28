#pragma once
// Text crossing into Win32: UTF-8 strings of the contract become UTF-16,
// and lines (bytes) are decoded as their file stored them.
#include <cstddef>
#include <string>
#include <string_view>

#include "orbelin/text_encoding.hpp"

namespace widgets {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// A line as shown: 8-bit files in the ANSI code page, UTF-16 files (held
// as WTF-8) as the UTF-16 they were.
std::wstring displayText(std::string_view line, orbelin::TextEncoding encoding);

// The start of a line shown where only `most` bytes of it can be in view,
// cut on a character boundary; a long line is never decoded whole.
std::wstring displayPrefix(std::string_view line, orbelin::TextEncoding encoding, std::size_t most);

}  // namespace widgets
