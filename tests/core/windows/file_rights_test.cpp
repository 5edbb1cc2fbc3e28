// Saves over files whose owner and rights the Linux side set (Wine shows a
// file's mode bits as its access rights, and a file of another Linux user as
// one of another account), made by links_test.sh in the folder it prepares
// (ORBELIN_LINKS_FOLDER), which then checks from Linux who owns each and
// what it lets others do.
#include <gtest/gtest.h>

#include <cstdlib>

#include "orbelin/line_file.hpp"
#include "windows_files.hpp"

namespace orbelin {
namespace {

using namespace testing::windows;

std::string saveReporting(const std::string& out) {
    LineList lines;
    lines.append("new over a file with rights");
    try {
        saveLineFile(lines, out);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// In rights: own.clean, the user's, which only the user may read or write
// (0600); writable.clean, another user's, which everybody may write
// (0666); not ours.clean, another user's, which others may only read
// (0644), though it has no read-only attribute. Each holds "old", and is
// made hidden here. (Wine shows rights given through SetSecurityInfo to
// no later reader: that the user's own file keeps its rights cannot be
// seen here, only that it keeps its attributes.)
TEST(FileRights, OnlyTheUsersOwnFileGivesItsLookToTheNewOneAndRightsDecideWhetherItIsReplaced) {
    const char* folder = std::getenv("ORBELIN_LINKS_FOLDER");
    if (folder == nullptr) GTEST_SKIP() << "run by links_test.sh, which makes the files";
    const std::string rights = std::string(folder) + "\\rights\\";
    writeBytes(rights + "made by the test", "x");
    const std::string fresh = rightsOf(rights + "made by the test");
    ::DeleteFileW(longPath(rights + "made by the test").c_str());
    struct Row {
        const char* name;
        bool replaced;
        bool keepsItsLook;
    };
    for (const Row& row : {Row{"own.clean", true, true}, Row{"writable.clean", true, false},
                           Row{"not ours.clean", false, true}}) {
        SCOPED_TRACE(row.name);
        const std::string out = rights + row.name;
        ASSERT_TRUE(::SetFileAttributesW(longPath(out).c_str(), FILE_ATTRIBUTE_HIDDEN));
        ASSERT_EQ(attributesOf(out) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), DWORD{FILE_ATTRIBUTE_HIDDEN});
        const std::string before = rightsOf(out);
        EXPECT_EQ(saveReporting(out), row.replaced ? "" : "Cannot create file " + out);
        EXPECT_EQ(readBytes(out), row.replaced ? "new over a file with rights\r\n" : "old\r\n");
        EXPECT_EQ(attributesOf(out) & FILE_ATTRIBUTE_HIDDEN, row.keepsItsLook ? DWORD{FILE_ATTRIBUTE_HIDDEN} : 0u);
        if (!row.keepsItsLook) {
            EXPECT_NE(before, fresh);  // else this shows nothing
            EXPECT_EQ(rightsOf(out), fresh);
        }
    }
    EXPECT_EQ(entriesOf(std::string(folder) + "\\rights").size(), 3u);  // no temporary left
}

}  // namespace
}  // namespace orbelin
