// Where a file name starts in a path: one rule per platform, the same for
// UTF-8 and UTF-16 paths.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "orbelin/paths.hpp"
#include "orbelin/wtf8.hpp"
#include "platform_case.hpp"

namespace orbelin {
namespace {

struct NameCase {
    const char* name;
    std::string path;
    // On every platform; where windowsPart is given, on POSIX systems only,
    // where only '/' ends a folder.
    std::string part;
    std::optional<std::string> windowsPart = std::nullopt;  // where '\\' ends a folder and ':' a drive
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FileNamePart : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNamePart, FollowsTheLastFolderSeparatorOfThisPlatform) {
    const NameCase& c = GetParam();
    const std::string& part = c.windowsPart ? testing::onThisPlatform(c.part, *c.windowsPart) : c.part;
    EXPECT_EQ(fileNamePart(c.path), part);
    std::u16string wide, widePart;
    wtf8::toUtf16(c.path, wide);
    wtf8::toUtf16(part, widePart);
    EXPECT_EQ(fileNameStart(std::u16string_view(wide)), wide.size() - widePart.size());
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
                      NameCase{"WindowsFolderOnly", "D:\\Filme\\", "D:\\Filme\\", ""},
                      NameCase{"PastAscii", "D:\\\xC8\x98" "edin\xC8\x9B\xC4\x83.sub", "D:\\\xC8\x98" "edin\xC8\x9B\xC4\x83.sub",
                               "\xC8\x98" "edin\xC8\x9B\xC4\x83.sub"},
                      NameCase{"Bare", "film.sub", "film.sub"},
                      NameCase{"Empty", "", ""}),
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
