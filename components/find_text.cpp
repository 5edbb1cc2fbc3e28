/*
 * Cuts UTF-8 text by counting the bytes that start a character.
 */
#include "find_text.hpp"

namespace components {

namespace {

bool continuesACharacter(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::string limitFindText(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A continuation byte at the very start has no lead byte, so it counts as a character.
        if (continuesACharacter(static_cast<unsigned char>(text[i])) && i > 0) continue;
        if (characters == kFindTextLimit) return std::string(text.substr(0, i));
        ++characters;
    }
    return std::string(text);
}

}  // namespace components
