// What a name typed into the open dialog opens.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../platform_case.hpp"
#include "components/default_extension.hpp"

namespace {

// Entries split at semicolons and lose whatever leads up to the extension, so "*.txt", ".txt" and
// "txt" would all name the same one. The order is kept, because it later decides which extension
// is tried first.
TEST(DefaultExtensions, FromTheFormsText) {
    using List = std::vector<std::string>;
    EXPECT_EQ(components::defaultExtensions("*.txt;*.sub"), (List{"txt", "sub"}));
    EXPECT_EQ(components::defaultExtensions("txt"), (List{"txt"}));
    EXPECT_EQ(components::defaultExtensions(".sub"), (List{"sub"}));
    // A wildcard extension names no single file to try, so it yields nothing.
    EXPECT_EQ(components::defaultExtensions("*.*"), List{});
    EXPECT_EQ(components::defaultExtensions(""), List{});
    // Of the three pieces, "*.t?t" is dropped for its wildcard and the one between the two
    // semicolons is empty, which leaves only srt.
    EXPECT_EQ(components::defaultExtensions("*.t?t;;*.srt"), (List{"srt"}));
}

struct Case {
    const char* name;
    std::string chosen;
    // Stands in for the disk: a path exists only if it is listed here, matched character for
    // character.
    std::set<std::string> files;
    std::string opened;         // on every platform, or on POSIX systems when windowsOpened is given
    std::string windowsOpened = {};  // where the platforms split a path differently
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TypedName : public ::testing::TestWithParam<Case> {};

TEST_P(TypedName, Opens) {
    const Case& c = GetParam();
    const auto exists = [&](const std::string& path) { return c.files.count(path) > 0; };
    const std::string& opened = c.windowsOpened.empty() ? c.opened : orbelin::testing::onThisPlatform(c.opened, c.windowsOpened);
    EXPECT_EQ(components::withDefaultExtension(c.chosen, "*.txt;*.sub", exists), opened);
}

// In BothExistTheFirstWins the set sorts .sub before .txt, so the expected .txt can only come from
// the order of the extension list. Each name becomes part of a test's name and must be unique,
// with letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Names, TypedName,
    ::testing::Values(
        Case{"OnlyTheSecondExtensionExists", "C:\\d\\oneline", {"C:\\d\\oneline.sub"}, "C:\\d\\oneline.sub"},
        Case{"BothExistTheFirstWins", "/d/oneline", {"/d/oneline.sub", "/d/oneline.txt"}, "/d/oneline.txt"},
        Case{"ExistsAsTyped", "/d/noext", {"/d/noext", "/d/noext.txt"}, "/d/noext"},
        Case{"NoneExistsStaysAsTyped", "C:\\d\\absent", {}, "C:\\d\\absent"},
        Case{"HasAnExtension", "/d/film.srt", {"/d/film.srt.txt"}, "/d/film.srt"},
        // A backslash is part of a name on POSIX systems, a forward slash on Windows.
        Case{"DotInAFolderOnly", "C:\\d.v2\\film", {"C:\\d.v2\\film.sub"}, "C:\\d.v2\\film", "C:\\d.v2\\film.sub"},
        Case{"DotInAFolderOnlySlashes", "/d.v2/film", {"/d.v2/film.txt"}, "/d.v2/film.txt", "/d.v2/film"},
        Case{"DotAfterADrive", "C:film", {"C:film.txt"}, "C:film.txt"},
        Case{"FolderNameOnly", "/d/", {"/d/.txt"}, "/d/", "/d/.txt"},
        Case{"FolderNameOnlyBackslash", "C:\\d\\", {"C:\\d\\.txt"}, "C:\\d\\.txt", "C:\\d\\"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TypedName, WithoutDefaultExtensionStaysAsTyped) {
    EXPECT_EQ(components::withDefaultExtension("/d/x", "", [](const std::string&) { return true; }), "/d/x");
    // Every path but the typed one exists here, so any extension tried would be found and would
    // change the result.
    EXPECT_EQ(components::withDefaultExtension("/d/x", "*.*", [](const std::string& p) { return p != "/d/x"; }), "/d/x");
}

}  // namespace
