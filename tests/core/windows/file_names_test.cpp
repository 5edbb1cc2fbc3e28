// Names the Windows file layer must spell right: any Unicode name and paths
// past the old 260-character limit. Where a file name starts in a path is
// in paths_test.cpp, with the POSIX rule beside it.
#include <gtest/gtest.h>

#include "orbelin/cleaning.hpp"
#include "orbelin/line_file.hpp"
#include "wide_path.hpp"
#include "windows_files.hpp"

namespace orbelin {
namespace {

using namespace testing::windows;
using Lines = std::vector<std::string>;

std::vector<std::string> linesOf(const LineList& list) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.size(); ++i) lines.emplace_back(list[i]);
    return lines;
}

// Loads `input`, cleans it and saves it under the cleaned name, as the window does.
void cleanFile(const std::string& input) {
    const LineList source = loadLineFile(input);
    LineList cleaned;
    cleanLines(source, cleaned);
    saveLineFile(cleaned, cleanedFileName(input));
}

TEST(FileNames, UnicodeNamesLoadAndSaveUnderTheirOwnName) {
    TempFolder folder;
    // Romanian, Cyrillic, CJK, and a character outside the Basic
    // Multilingual Plane (two UTF-16 units); none has an ANSI spelling.
    for (const std::string name : {"\xC8\x98" "edin\xC8\x9B\xC4\x83.sub", "\xD0\xA4\xD0\xB8\xD0\xBB\xD1\x8C\xD0\xBC.sub",
                                   "\xE5\xAD\x97\xE5\xB9\x95.sub", "\xF0\x9F\x8E\xAC film.sub"}) {
        writeBytes(folder.file(name), "{1}{2}Bun\xC4\x83 seara.\r\n");
        cleanFile(folder.file(name));
        EXPECT_EQ(readBytes(folder.file(name + ".clean")), "Bun\xC4\x83 seara.\r\n") << name;
    }
    EXPECT_EQ(folder.entries().size(), 8u);  // each input and its output, nothing else
}

TEST(FileNames, PathsPastTheOld260CharacterLimitLoadAndSave) {
    TempFolder folder;
    std::string deep = folder.path();
    while (deep.size() < 300) {
        deep += "\\" + std::string(60, 'd');
        ASSERT_TRUE(::CreateDirectoryW(longPath(deep).c_str(), nullptr)) << deep;
    }
    const std::string input = deep + "\\film.sub";
    ASSERT_GT(input.size(), std::size_t{MAX_PATH});
    writeBytes(input, "{1}{2}a\r\n{3}{4}b\r\n");
    cleanFile(input);
    EXPECT_EQ(readBytes(input + ".clean"), "a\r\nb\r\n");
    // Saved again over the file it made: the replacing path works long too.
    writeBytes(input, "{1}{2}c\r\n");
    cleanFile(input);
    EXPECT_EQ(readBytes(input + ".clean"), "c\r\n");
    EXPECT_EQ(entriesOf(deep), (Lines{"film.sub", "film.sub.clean"}));
}

TEST(FileNames, TheRelativeAndForwardSlashFormsOfANameAreTheSameFile) {
    TempFolder folder;
    writeBytes(folder.file("in.sub"), "{1}{2}x\n");
    ASSERT_TRUE(::SetCurrentDirectoryW(longPath(folder.path()).c_str()));
    EXPECT_EQ(linesOf(loadLineFile("in.sub")), (Lines{"{1}{2}x"}));
    saveLineFile(loadLineFile("in.sub"), "sub/../out.clean");
    ::SetCurrentDirectoryW(L"C:\\");
    EXPECT_EQ(readBytes(folder.file("out.clean")), "{1}{2}x\r\n");
}

TEST(WidePath, IsTheFullPathInTheLongFormOnlyPastTheLimit) {
    wchar_t current[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, current);
    std::wstring here = current;
    if (here.back() != L'\\') here += L'\\';
    const std::string longName(300, 'n');
    struct Case {
        std::string path;
        std::wstring expected;
    };
    const Case cases[] = {
        {"C:\\Filme\\film.sub", L"C:\\Filme\\film.sub"},
        {"C:/Filme/film.sub", L"C:\\Filme\\film.sub"},
        {"C:\\Filme\\..\\film.sub", L"C:\\film.sub"},
        {"film.sub", here + L"film.sub"},
        {"C:\\" + longName, L"\\\\?\\C:\\" + wide(longName)},
        {"\\\\server\\share\\" + longName, L"\\\\?\\UNC\\server\\share\\" + wide(longName)},
        {"\\\\?\\C:\\kept as it is\\..", L"\\\\?\\C:\\kept as it is\\.."},
        {"\xC8\x99.sub", here + L"\x0219.sub"},
    };
    for (const Case& c : cases) EXPECT_EQ(system::widePath(c.path), c.expected) << c.path;
    // Nothing for what cannot name a file: no name, bytes that are not UTF-8, a NUL.
    for (const std::string& bad : {std::string(), std::string("\xFF.sub"), std::string("a\0b", 3)}) {
        EXPECT_EQ(system::widePath(bad), std::nullopt);
    }
}

}  // namespace
}  // namespace orbelin
