/*
 * Writes small files byte by byte, loads them and compares what a save writes back, so that byte
 * order, marks and odd units survive the trip. The encoding found on loading travels with the
 * LineList, which is how the save knows what to write. The expected bytes are spelt out or built
 * by the same helper as the input, never taken from the loader. The last test leaves files aside
 * and turns UTF-16 units into WTF-8 and back in memory.
 */
#include <gtest/gtest.h>

#include <string>

#include "orbelin/cleaning.hpp"
#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "orbelin/wtf8.hpp"
#include "temp_dir.hpp"

namespace orbelin {
using namespace std::string_view_literals;
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// `text` (ASCII plus \u escapes given as char16_t) as UTF-16 bytes, mark first.
std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : text) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        // U+0103 becomes 01 03 in big-endian order and 03 01 in little-endian. Units are written
        // singly, with no check for pairs, so a lone surrogate gets through.
        bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

// The parameter is true for big-endian; tests declared with plain TEST under this name run once,
// without it.
class Utf16File : public ::testing::TestWithParam<bool> {};

TEST_P(Utf16File, IsSplitCleanedAndSavedBackInItsOwnByteOrder) {
    const bool bigEndian = GetParam();
    TempDir dir;
    // Braces beside non-ASCII letters, a surrogate pair, LF CR, and a lone
    // surrogate that must survive unchanged.
    writeFile(dir.file("in.sub"),
              utf16(u"{1}{2}Bun\u0103 seara\r\n{3}{4}\U0001F600}x\n\r\xD800z", bigEndian));
    const LineList source = loadLineFile(dir.file("in.sub"));
    EXPECT_EQ(source.encoding(), bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE);
    // LF ends the second line and the CR after it ends an empty third one, leaving the lone
    // surrogate and z as the fourth.
    ASSERT_EQ(source.size(), 4u);

    // No encoding is set here, so the bytes expected below also require cleanLines to carry it
    // over from the source.
    LineList cleaned;
    cleanLines(source, cleaned);
    saveLineFile(cleaned, dir.file("in.sub.clean"));
    EXPECT_EQ(readFile(dir.file("in.sub.clean")),
              utf16(u"Bun\u0103 seara\r\n\U0001F600}x\r\n\r\n\xD800z\r\n", bigEndian));
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, Utf16File, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "BigEndian" : "LittleEndian"; });

// The sv suffix counts past the NUL; a plain literal would stop there and "ef" would never reach
// the file.
TEST(Utf16File, NulUnitEndsTheTextButNotAZeroByte) {
    TempDir dir;
    // Every ASCII character has a zero byte in UTF-16: only a whole zero unit ends the text.
    writeFile(dir.file("in"), utf16(u"ab\r\ncd\0ef"sv, false));
    const LineList list = loadLineFile(dir.file("in"));
    EXPECT_EQ(testing::linesOf(list), (std::vector<std::string>{"ab", "cd"}));
}

TEST(Utf16File, AnEmptyListIsSavedAsTheMarkAlone) {
    TempDir dir;
    writeFile(dir.file("in"), "\xFE\xFF");
    const LineList list = loadLineFile(dir.file("in"));
    EXPECT_TRUE(list.empty());
    saveLineFile(list, dir.file("out"));
    EXPECT_EQ(readFile(dir.file("out")), "\xFE\xFF");
}

TEST(Utf16File, HalfACharacterAtTheEndIsAClearError) {
    TempDir dir;
    writeFile(dir.file("odd"), "\xFF\xFE" "a\0b");
    try {
        loadLineFile(dir.file("odd"));
        FAIL() << "no error";
    } catch (const DecodeError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read file " + dir.file("odd") + ": UTF-16 text ends in half a character");
    }
}

// Kept like a UTF-16 file's mark: not part of the first line, written back
// first on saving, also before no lines at all.
TEST(Utf8ByteOrderMark, IsNoPartOfTheFirstLineAndIsSavedBack) {
    TempDir dir;
    writeFile(dir.file("in"), "\xEF\xBB\xBF{1}{2}a\r\nb");
    const LineList list = loadLineFile(dir.file("in"));
    EXPECT_EQ(list.encoding(), TextEncoding::Utf8);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], "{1}{2}a");
    saveLineFile(list, dir.file("out"));
    EXPECT_EQ(readFile(dir.file("out")), "\xEF\xBB\xBF{1}{2}a\r\nb\r\n");

    writeFile(dir.file("mark only"), "\xEF\xBB\xBF");
    const LineList empty = loadLineFile(dir.file("mark only"));
    EXPECT_EQ(empty.size(), 0u);
    saveLineFile(empty, dir.file("out"));
    EXPECT_EQ(readFile(dir.file("out")), "\xEF\xBB\xBF");
}

// Only the whole mark at the very start is one.
TEST(Utf8ByteOrderMark, APartOrOneFurtherOnIsJustBytes) {
    TempDir dir;
    for (const std::string text : {"\xEF\xBB{1}a", "a\r\n\xEF\xBB\xBF{1}{2}b"}) {
        writeFile(dir.file("in"), text);
        const LineList list = loadLineFile(dir.file("in"));
        EXPECT_EQ(list.encoding(), TextEncoding::Bytes);
        saveLineFile(list, dir.file("out"));
        // The last line had no ending and gains CR LF; the bytes before it must come back
        // untouched.
        EXPECT_EQ(readFile(dir.file("out")), text + "\r\n");
    }
}

TEST(Wtf8, EveryUnitSequenceRoundTrips) {
    // After the emoji's pair, DC00 is a low half alone and D800 a high half followed by another
    // high one. DBFF DFFF pair up as U+10FFFF, and the final D800 has nothing after it.
    const std::u16string units = u"a\u00E9\u20AC\U0001F600\xDC00\xD800\xDBFF\xDFFF\xD800";
    std::string bytes;
    for (char16_t u : units) bytes += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    // fromUtf16 writes through a bare pointer, so the room for the worst case must exist first;
    // its return value then trims the string.
    std::string text(wtf8::maxBytesFor(units.size()), '\0');
    text.resize(wtf8::fromUtf16(reinterpret_cast<const unsigned char*>(bytes.data()), units.size(),
                                wtf8::ByteOrder::Little, text.data()));
    std::u16string back;
    wtf8::toUtf16(text, back);
    EXPECT_EQ(back, units);
}

}  // namespace
}  // namespace orbelin
