/*
 * Cuts UTF-8 text by stepping over whole characters and counting them.
 */
#include "find_text.hpp"

#include "orbelin/wtf8.hpp"

namespace components {

std::string limitFindText(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); i = orbelin::wtf8::nextCharacter(text, i)) {
        // Reached only when a 256th character starts, so exactly 255 pass uncut.
        if (characters == kFindTextLimit) return std::string(text.substr(0, i));
        ++characters;
    }
    return std::string(text);
}

}  // namespace components
