/*
 * Checks how a list is built from lines that share a loaded block and from lines it copies. Text
 * is split into a source list, each line goes through an editor that cuts its codes, and
 * appendCleaned adds what is left to a result list. The parameterised test mixes shared and copied
 * lines in different orders and compares the result with a plain-string model after every step
 * that takes a source line. The remaining tests cover text that cannot be shared, file details
 * passed on, the line limit, blocks split from the middle, and moves.
 */
#include "orbelin/line_list.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "list_capacity.hpp"
#include "orbelin/cleaning.hpp"
#include "orbelin/errors.hpp"
#include "orbelin/line_split.hpp"

namespace orbelin {
namespace {

using Lines = std::vector<std::string>;

// The terminator is copied too, because this form of splitLines gets no length. The list shares
// ownership of the block, so it stays valid once the local owner is gone.
LineList loaded(const std::string& text) {
    SharedText owner(new char[text.size() + 1]);
    std::memcpy(const_cast<char*>(owner.get()), text.c_str(), text.size() + 1);
    LineList list;
    splitLines(owner.get(), owner, list);
    return list;
}

// One editor serves every line, so setText has to come before each cleaning, and the same source
// line must be handed to appendCleaned.
void cleanLinesOf(const LineList& source, LineList& result) {
    LineEditor editor;
    for (std::size_t i = 0; i < source.size(); ++i) {
        editor.setText(source.line(i));
        cleanInEditor(editor, {});
        appendCleaned(editor, source.line(i), result);
    }
}

// Copies the text out, so the returned lines can still be compared after the list and its block
// are destroyed.
Lines linesOf(const LineList& list) {
    Lines lines;
    for (std::size_t i = 0; i < list.size(); ++i) lines.emplace_back(list[i]);
    return lines;
}

// The rule on a plain string: everything through the first '}', twice.
std::string cleaned(std::string line) {
    // "{1}{2}one" becomes "{2}one" and then "one". "{10}x}y" ends as "y", since any '}' counts,
    // and a line without one stays whole.
    for (int cut = 0; cut < 2; ++cut) {
        const std::size_t close = line.find('}');
        if (close != std::string::npos) line.erase(0, close + 1);
    }
    return line;
}

// One line added to the result: the cleaned form of a source's line, or a copy.
struct Step {
    int source;            // 0 or 1; -1 for a copy of `copy`
    // Counts lines from 0 within the chosen source, and is ignored for a copy.
    std::size_t index = 0;
    const char* copy = "";
};

struct BuildCase {
    const char* name;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

// The first text has six lines, among them an empty one, one without codes, and a last one that
// cleans to nothing and has no break. The second uses bare LF.
const char* const kSources[] = {
    "{1}{2}one\r\n{3}{4}two\r\n\r\n{5}{6}three\r\nfour\r\n{7}",
    "{8}{9}other\n{10}x}y\n",
};

class CleanedList : public ::testing::TestWithParam<BuildCase> {};

// However the lines come, the list holds exactly them, in order, and the
// sources are unchanged; lines of a source share its bytes.
TEST_P(CleanedList, HoldsTheLinesAddedWhateverTheirOrder) {
    std::vector<LineList> sources;
    for (const char* text : kSources) sources.push_back(loaded(text));
    const std::vector<Lines> before = {linesOf(sources[0]), linesOf(sources[1])};
    LineList result;
    Lines expected;
    LineEditor editor;
    for (const Step& step : GetParam().steps) {
        if (step.source < 0) {
            result.append(step.copy);
            expected.emplace_back(step.copy);
            continue;
        }
        const ListedLine line = sources[step.source].line(step.index);
        editor.setText(line);
        cleanInEditor(editor, {});
        appendCleaned(editor, line, result);
        expected.push_back(cleaned(std::string(line)));
        const std::string_view added = result[result.size() - 1];
        // Cleaning only removes from the front, so a shared line must end at the same address as
        // its source line. An empty line has no bytes to share and is not held to this.
        if (!added.empty()) {
            EXPECT_EQ(added.data() + added.size(), line.data() + line.size()) << "copied, not shared: " << added;
        }
        ASSERT_EQ(linesOf(result), expected) << "after line " << step.index << " of source " << step.source;
    }
    sources.clear();  // the result keeps the bytes it shares alive
    EXPECT_EQ(linesOf(result), expected);
    sources.push_back(loaded(kSources[0]));
    EXPECT_EQ(linesOf(sources[0]), before[0]);
}

// The orders cover unbroken runs, a late start, gaps, repeats and switches between sources or to
// copies. For example, "two_sources" must give "one", "other", "two", "y".
INSTANTIATE_TEST_SUITE_P(
    Orders, CleanedList,
    ::testing::Values(BuildCase{"every_line_in_order", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}},
                      BuildCase{"from_the_middle_on", {{0, 3}, {0, 4}, {0, 5}}},
                      BuildCase{"a_copy_between", {{0, 0}, {0, 1}, {-1, 0, "copied"}, {0, 2}, {0, 3}}},
                      BuildCase{"a_copy_first", {{-1, 0, "copied"}, {0, 0}, {0, 1}}},
                      BuildCase{"a_line_skipped", {{0, 0}, {0, 2}, {0, 3}}},
                      BuildCase{"a_line_twice", {{0, 1}, {0, 1}, {0, 2}}},
                      BuildCase{"two_sources", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
                      BuildCase{"an_empty_copy", {{0, 0}, {-1, 0, ""}, {0, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Cutting "bc" leaves "a" and "}def", which do not lie side by side in the source, so no single
// view of the block could show "a}def".
TEST(CleanedList, TextThatIsNotTheRestOfItsLineIsCopied) {
    const LineList source = loaded("abc}def\r\n");
    const ListedLine line = source.line(0);
    LineEditor editor;
    editor.setText(line);
    editor.setSelStart(1);  // a cut inside the line: the text is no longer its rest
    editor.setSelLength(2);
    editor.cutToClipboard();
    LineList result;
    appendCleaned(editor, line, result);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0], "a}def");
}

// The empty result takes on the encoding and origin of the list its first line came from. The line
// is added uncut, so this does not depend on any cleaning.
TEST(CleanedList, FollowsTheFileOfItsFirstSourceLine) {
    LineList source = loaded("{1}x\r\n");
    source.setEncoding(TextEncoding::Utf16BE);
    source.setOrigin({7, 9, true});
    LineEditor editor;
    const ListedLine line = source.line(0);
    editor.setText(line);
    LineList result;
    appendCleaned(editor, line, result);
    EXPECT_EQ(result.encoding(), TextEncoding::Utf16BE);
    EXPECT_EQ(result.origin().inode, 9u);
}

TEST(CleanedList, RefusesLinesPastItsLimitAndKeepsWhatItHas) {
    const LineList source = loaded("{1}a\n{2}b\n{3}c\n");
    for (const bool copyFirst : {false, true}) {
        LineList result;
        testing::ListCapacity::limit(result, 2);
        LineEditor editor;
        if (copyFirst) result.append("copied");
        for (std::size_t i = 0; result.size() < 2; ++i) {
            editor.setText(source.line(i));
            appendCleaned(editor, source.line(i), result);
        }
        editor.setText(source.line(2));
        EXPECT_THROW(appendCleaned(editor, source.line(2), result), InsertError) << copyFirst;
        EXPECT_THROW(result.append("more"), InsertError);
        EXPECT_EQ(result.size(), 2u);
    }
}

// The text begins 4 bytes into the block, after "skip", yet ownership is of the whole block. Both
// forms must agree, one told the remaining length and the other stopping at the terminator.
TEST(LoadedList, TextThatStartsInsideItsBlockIsSplitFromThere) {
    const std::string bytes = "skip{1}{2}one\r\ntwo";
    SharedText owner(new char[bytes.size() + 1]);
    std::memcpy(const_cast<char*>(owner.get()), bytes.c_str(), bytes.size() + 1);
    for (const bool sized : {false, true}) {
        LineList list;
        if (sized) {
            splitLines(owner.get() + 4, bytes.size() - 4, owner, list);
        } else {
            splitLines(owner.get() + 4, owner, list);
        }
        EXPECT_EQ(linesOf(list), (Lines{"{1}{2}one", "two"})) << sized;
        LineList result;
        cleanLinesOf(list, result);
        EXPECT_EQ(linesOf(result), (Lines{"one", "two"})) << sized;
    }
}

// The list now holds lines from a loaded block and one it copied itself, and a move must carry
// both kinds.
TEST(LoadedList, AnAppendedCopyKeepsTheLoadedLines) {
    LineList list = loaded("one\r\ntwo\r\n");
    list.append("three");
    EXPECT_EQ(linesOf(list), (Lines{"one", "two", "three"}));
    LineList moved = std::move(list);
    EXPECT_EQ(linesOf(moved), (Lines{"one", "two", "three"}));
    EXPECT_TRUE(list.empty());  // NOLINT: a moved-from list is empty
}

}  // namespace
}  // namespace orbelin
