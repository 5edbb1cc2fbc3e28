#include "orbelin/line_editor.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orbelin {
namespace {

// Cuts `length` characters at `start`; returns the piece as a string.
std::string cutAt(LineEditor& ed, std::size_t start, std::size_t length) {
    ed.setSelStart(start);
    ed.setSelLength(length);
    return std::string(ed.cut());
}

TEST(LineEditor, SelectionIsClampedLikeAnEditControl) {
    LineEditor ed;
    ed.setText("abc");
    ed.setSelStart(10);
    EXPECT_EQ(ed.selStart(), 3u);
    ed.setSelStart(1);
    ed.setSelLength(10);
    EXPECT_EQ(ed.selLength(), 2u);
    ed.setSelStart(0);  // setting the start empties the selection
    EXPECT_EQ(ed.selLength(), 0u);
}

TEST(LineEditor, EmptySelectionCutsNothing) {
    LineEditor ed;
    ed.setText("abc");
    EXPECT_EQ(cutAt(ed, 1, 0), "");
    EXPECT_EQ(ed.text(), "abc");
}

TEST(LineEditor, AnySequenceOfCutsMatchesPlainStringErasure) {
    // Every shape of cut, including ones that cannot stay as two views.
    struct Step {
        std::size_t start, length;
    };
    const std::vector<std::vector<Step>> scripts = {
        {{0, 3}, {0, 2}},          // prefix twice
        {{2, 3}, {2, 2}},          // after a kept prefix
        {{2, 3}, {0, 3}},          // across the seam, from before it
        {{2, 3}, {1, 1}},          // inside the kept prefix
        {{2, 3}, {4, 2}},          // inside the tail
        {{2, 3}, {4, 2}, {0, 9}},  // and on from owned text
        {{5, 100}, {0, 1}},
    };
    for (const auto& script : scripts) {
        const std::string line = "0123456789";
        std::string expected = line;
        LineEditor ed;
        ed.setText(line);
        for (const Step& s : script) {
            const std::size_t start = std::min(s.start, expected.size());
            const std::size_t length = std::min(s.length, expected.size() - start);
            const std::string expectedPiece = expected.substr(start, length);
            expected.erase(start, length);
            EXPECT_EQ(cutAt(ed, s.start, s.length), expectedPiece);
            EXPECT_EQ(ed.text(), expected);
        }
    }
}

}  // namespace
}  // namespace orbelin
