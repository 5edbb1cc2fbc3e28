// Where a file name starts in a path: one rule per platform, the same for
// UTF-8 and UTF-16 paths.
#include <gtest/gtest.h>

#include <string>

#include "orbelin/paths.hpp"
#include "platform_case.hpp"

namespace orbelin {
namespace {

struct NameCase {
    const char* name;
    std::string path;
    std::string posixPart;    // only '/' ends a folder
    std::string windowsPart;  // '\' ends a folder and ':' a drive
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FileNamePart : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNamePart, FollowsTheLastFolderSeparatorOfThisPlatform) {
    const NameCase& c = GetParam();
    const std::string& part = testing::onThisPlatform(c.posixPart, c.windowsPart);
    EXPECT_EQ(fileNamePart(c.path), part);
    const std::u16string wide(c.path.begin(), c.path.end());  // the cases are ASCII
    EXPECT_EQ(fileNameStart(std::u16string_view(wide)), c.path.size() - part.size());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FileNamePart,
    ::testing::Values(NameCase{"Posix", "/home/ana/film.sub", "film.sub", "/home/ana/film.sub"},
                      NameCase{"Windows", "D:\\Filme\\film.sub", "D:\\Filme\\film.sub", "film.sub"},
                      NameCase{"Drive", "D:film.sub", "D:film.sub", "film.sub"},
                      NameCase{"Share", "\\\\server\\share\\film.sub", "\\\\server\\share\\film.sub", "film.sub"},
                      NameCase{"BothSlashes", "D:\\Filme\\a/b.sub", "b.sub", "a/b.sub"},
                      NameCase{"BackslashAfterSlash", "/x/a\\b.sub", "a\\b.sub", "b.sub"},
                      NameCase{"FolderOnly", "/d/", "", "/d/"},
                      NameCase{"Bare", "film.sub", "film.sub", "film.sub"},
                      NameCase{"Empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileNameStart, UnitsPastAsciiAreNeverSeparators) {
    // Each narrows to a separator's byte: U+012F to '/', U+015C to '\', U+013A to ':'.
    const std::u16string path = u"\u012F\u015C\u013Ax";
    EXPECT_EQ(fileNameStart(std::u16string_view(path)), 0u);
    const std::string utf8 = "\xC4\xAF\xC5\x9C" "x";
    EXPECT_EQ(fileNameStart(std::string_view(utf8)), 0u);
}

}  // namespace
}  // namespace orbelin
