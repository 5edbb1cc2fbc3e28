// Load, clean and save random files and compare with a deliberately simple
// reference written here from the rules, one character at a time.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "orbelin/cleaning.hpp"
#include "orbelin/line_file.hpp"
#include "temp_dir.hpp"

namespace orbelin {
namespace {

std::vector<std::string> referenceSplit(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size() && text[i] != '\0') {
        std::string line;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n' && text[i] != '\0') line += text[i++];
        lines.push_back(line);
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
    }
    return lines;
}

std::string referenceClean(std::string line) {
    for (int step = 0; step < 2; ++step) {
        const auto brace = line.find('}');
        if (brace != std::string::npos) line.erase(0, brace + 1);
    }
    return line;
}

TEST(Differential, LoadCleanSaveMatchesTheReference) {
    std::mt19937 rng(20261215);
    // Twelve characters; the NUL is drawn only in some rounds.
    const std::string alphabet = std::string("{}{}01 a\r\n\xff\t") + std::string(1, '\0');
    ASSERT_EQ(alphabet.size(), 13u);
    const std::string letters = "{}{}01 a\xff\t";
    testing::TempDir dir;
    for (int round = 0; round < 300; ++round) {
        // Short texts, texts of long lines (breaks rare, so braces lie far past
        // the first 24 bytes) and texts of more than a megabyte.
        const std::size_t most = round < 50 ? 8 : round % 25 == 0 ? (3u << 20) / 2 : 4000;
        std::uniform_int_distribution<std::size_t> length(0, most);
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - (round % 4 == 0 ? 1 : 2));
        std::uniform_int_distribution<std::size_t> pickLetter(0, letters.size() - 1);
        std::uniform_int_distribution<int> percent(0, 99);
        const int breakPercent = round % 3 == 0 ? 1 : 100;
        std::string text(length(rng), ' ');
        for (char& c : text) c = percent(rng) < breakPercent ? alphabet[pick(rng)] : letters[pickLetter(rng)];

        std::string expected;
        for (const std::string& line : referenceSplit(text)) expected += referenceClean(line) + "\r\n";

        testing::writeFile(dir.file("in"), text);
        const LineList source = loadLineFile(dir.file("in"));
        LineList cleaned;
        cleanLines(source, cleaned);
        saveLineFile(cleaned, dir.file("out"));
        ASSERT_EQ(testing::readFile(dir.file("out")), expected) << "round " << round;
    }
}

}  // namespace
}  // namespace orbelin
