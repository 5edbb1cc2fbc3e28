/*
 * Checks loading, saving, cleaning and list storage together by writing small files into a
 * temporary folder and comparing whole lists or exact bytes. The load tests run from bytes on disk
 * to a list, and the save tests from a list back to bytes. Failures are checked twice, once for
 * the error type or text and once for the list being left as it was. The list tests at the end
 * need no files and cover capacity, moving and ownership of appended text.
 */
#include "orbelin/line_file.hpp"

#include <gtest/gtest.h>

#include "line_file_helpers.hpp"
#include "list_capacity.hpp"
#include "orbelin/cleaning.hpp"
#include "orbelin/errors.hpp"
#include "temp_dir.hpp"

namespace orbelin {
namespace {

using testing::linesOf;
using testing::listOf;
using testing::messageOf;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;
using Lines = std::vector<std::string>;

// Two breaks in a row must give one empty line, and the last line counts though no break ends it,
// so each of the three forms yields four lines.
TEST(LoadLineFile, WindowsUnixAndMacLineEndsGiveTheSameLines) {
    TempDir dir;
    for (const char* breakText : {"\r\n", "\n", "\r"}) {
        const std::string b = breakText;
        writeFile(dir.file("in.sub"), "{1}{2}a" + b + "b" + b + b + "c");
        EXPECT_EQ(linesOf(loadLineFile(dir.file("in.sub"))), (Lines{"{1}{2}a", "b", "", "c"}));
    }
}

TEST(LoadLineFile, FailedLoadLeavesTheListAsItWas) {
    TempDir dir;
    LineList list = listOf({"keep", "me"});
    EXPECT_THROW(loadLineFile(dir.file("missing"), list), OpenError);
    EXPECT_EQ(linesOf(list), (Lines{"keep", "me"}));
}

// Three lines do not fit a limit of two, and the failed load must not leave "a" and "b" behind.
// The second load also shows that loading replaces: adding two lines to "keep" would make three
// and be refused. The limit itself outlives the load.
TEST(LoadLineFile, AListThatCannotTakeEveryLineIsLeftAsItWas) {
    TempDir dir;
    writeFile(dir.file("in"), "a\nb\nc\n");
    LineList list = listOf({"keep"});
    testing::ListCapacity::limit(list, 2);
    EXPECT_EQ(messageOf<InsertError>([&] { loadLineFile(dir.file("in"), list); }), "Unable to insert a line");
    EXPECT_EQ(linesOf(list), (Lines{"keep"}));
    writeFile(dir.file("in"), "a\nb\n");
    loadLineFile(dir.file("in"), list);
    EXPECT_EQ(linesOf(list), (Lines{"a", "b"}));
    EXPECT_EQ(testing::ListCapacity::of(list), 2u);
}

TEST(SaveLineFile, WritesEachLineWithCrLf) {
    struct Case {
        Lines lines;
        std::string bytes;
    };
    // No lines give an empty file, while one empty line gives two bytes, so the two stay distinct
    // on disk.
    const Case cases[] = {
        {{"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
        {{}, ""},
        {{""}, "\r\n"},
        {{"", "x", ""}, "\r\nx\r\n\r\n"},
        {{std::string(3 << 20, 'y')}, std::string(3 << 20, 'y') + "\r\n"},  // larger than a write block
    };
    TempDir dir;
    for (const Case& c : cases) {
        saveLineFile(listOf(c.lines), dir.file("out.clean"));
        EXPECT_EQ(readFile(dir.file("out.clean")), c.bytes);
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out.clean"}));  // no temporary left
}

TEST(SaveLineFile, LoadThenSaveNormalisesBreaksAndDropsEverythingAfterNul) {
    TempDir dir;
    // The length is given because a string built from the literal alone would end at the NUL after
    // "d". The 16 bytes are the 15 written out plus the literal's own terminator.
    writeFile(dir.file("in"), std::string("a\nb\rc\r\nd\0tail\r\n", 16));
    saveLineFile(loadLineFile(dir.file("in")), dir.file("out"));
    EXPECT_EQ(readFile(dir.file("out")), "a\r\nb\r\nc\r\nd\r\n");
}

TEST(CleanedFileName, AppendsCleanToTheFullInputName) {
    EXPECT_EQ(cleanedFileName("/home/ana/Filme/film.sub"), "/home/ana/Filme/film.sub.clean");
    EXPECT_EQ(cleanedFileName("film"), "film.clean");
}

// The returned "{4}" is the last piece cut, the second one of the last line. The 6 is the length
// of "{1}{2}", so the first result must point into the loaded text just past its codes.
TEST(CleanLines, OneCleanedLinePerSourceLineSharingTheSourceText) {
    TempDir dir;
    writeFile(dir.file("in"), "{1}{2}a\r\n\r\nno codes\r\n{3}{4}d}e");
    const LineList source = loadLineFile(dir.file("in"));
    LineList result;
    EXPECT_EQ(cleanLines(source, result), "{4}");
    EXPECT_EQ(linesOf(result), (Lines{"a", "", "no codes", "d}e"}));
    EXPECT_EQ(result[0].data(), source[0].data() + 6);
}

TEST(LineList, RefusesLinesPastItsCapacity) {
    LineList list;
    testing::ListCapacity::limit(list, 2);
    list.append("a");
    list.append("b");
    EXPECT_EQ(messageOf<InsertError>([&] { list.append("c"); }), "Unable to insert a line");
    EXPECT_EQ(linesOf(list), (Lines{"a", "b"}));
}

TEST(LineList, AMovedFromListStartsAfreshWithoutTouchingTheOther) {
    LineList first;
    first.append("one");
    LineList second = std::move(first);
    first.append("two");  // must not land in the chunk `second` now owns
    second.append("three");
    EXPECT_EQ(linesOf(first), (Lines{"two"}));
    EXPECT_EQ(linesOf(second), (Lines{"one", "three"}));
}

// Both strings die with the inner scope, so a list that merely pointed at them would be left
// dangling by the time the lines are compared.
TEST(LineList, CopiedLinesSurviveTheSourceGoingAway) {
    LineList list;
    {
        std::string transient = "short";
        list.append(transient);
        std::string big(200'000, 'z');  // larger than a copy chunk
        list.append(big);
    }
    list.append("");
    EXPECT_EQ(list[0], "short");
    EXPECT_EQ(list[1], std::string(200'000, 'z'));
    EXPECT_EQ(list[2], "");
}

}  // namespace
}  // namespace orbelin
