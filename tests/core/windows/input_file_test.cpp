// Opening the input on Windows: what can be opened, and who may share it.
#include <gtest/gtest.h>

#include "input_file.hpp"
#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "windows_files.hpp"

namespace orbelin {
namespace {

using namespace testing::windows;

// Another program's handle on a file, opened with the given access and sharing.
class Handle {
public:
    // The open runs before GetLastError because handle_ is declared before error_, and members
    // initialise in declaration order.
    Handle(const std::string& path, DWORD access, DWORD sharing)
        : handle_(::CreateFileW(longPath(path).c_str(), access, sharing, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)),
          error_(::GetLastError()) {}
    // Some tests expect the open to fail, so there may be no handle to close.
    ~Handle() {
        if (isOpen()) ::CloseHandle(handle_);
    }
    // A copy would close the same handle a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    [[nodiscard]] bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Meaningful when isOpen() is false; after a successful open it says nothing about a failure.
    [[nodiscard]] DWORD error() const { return error_; }

private:
    HANDLE handle_;
    DWORD error_;
};

// An opener passing this excludes nobody, so a refusal comes from the access it asks for or from
// the other side's sharing.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The loaded lines are dropped, as just the outcome matters here. An exception other than
// OpenError escapes and fails the test.
std::string openErrorOf(const std::string& path) {
    try {
        loadLineFile(path);
    } catch (const OpenError& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(InputFile, AFileAnotherProgramHasOpenForWritingCannotBeLoaded) {
    TempFolder folder;
    const std::string input = folder.file("film.sub");
    writeBytes(input, "{1}{2}a\r\n");
    {
        const Handle writer(input, GENERIC_WRITE, kShareAll);  // it lets anyone share it
        ASSERT_TRUE(writer.isOpen());
        EXPECT_EQ(openErrorOf(input), "Cannot open file " + input);
    }
    {
        // Append access without general write access still counts as writing when Windows checks
        // sharing, so the load must be refused here too.
        const Handle appender(input, FILE_APPEND_DATA, kShareAll);
        ASSERT_TRUE(appender.isOpen());
        EXPECT_EQ(openErrorOf(input), "Cannot open file " + input);
    }
    EXPECT_EQ(openErrorOf(input), "<no error>");  // once it is closed
}

TEST(InputFile, AFileOthersOnlyReadCanBeLoadedUnlessTheyShareNothing) {
    TempFolder folder;
    const std::string input = folder.file("film.sub");
    writeBytes(input, "{1}{2}a\r\n");
    {
        // This handle shares neither writing nor deleting, so the load succeeds only if it asks
        // for read access alone.
        const Handle reader(input, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(reader.isOpen());
        EXPECT_EQ(openErrorOf(input), "<no error>");
    }
    // Sharing nothing blocks a later open for reading, however generous the load's own sharing is.
    const Handle exclusive(input, GENERIC_READ, 0);
    ASSERT_TRUE(exclusive.isOpen());
    EXPECT_EQ(openErrorOf(input), "Cannot open file " + input);
}

TEST(InputFile, WhileOpenNobodyCanWriteRenameOrDeleteItButOthersMayRead) {
    TempFolder folder;
    const std::string input = folder.file("film.sub");
    writeBytes(input, "{1}{2}a\r\n");
    system::InputFile file(input);
    const Handle writer(input, GENERIC_WRITE, kShareAll);
    EXPECT_FALSE(writer.isOpen());
    // The code tells a sharing conflict from a missing file or denied permission, which would also
    // leave the writer closed.
    EXPECT_EQ(writer.error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // Deleting and renaming both need delete access, which the open input must not share.
    EXPECT_FALSE(::DeleteFileW(longPath(input).c_str()));
    EXPECT_FALSE(::MoveFileW(longPath(input).c_str(), longPath(folder.file("moved.sub")).c_str()));
    const Handle reader(input, GENERIC_READ, kShareAll);
    EXPECT_TRUE(reader.isOpen());
}

TEST(InputFile, ReadsTheWholeFileAndKnowsItsSizeAndIdentity) {
    TempFolder folder;
    const std::string bytes(3'000'000, 'x');  // larger than one read of the core's
    writeBytes(folder.file("a.sub"), bytes);
    ASSERT_TRUE(::CreateHardLinkW(longPath(folder.file("b.sub")).c_str(), longPath(folder.file("a.sub")).c_str(),
                                  nullptr));
    writeBytes(folder.file("c.sub"), bytes);
    system::InputFile a(folder.file("a.sub"));
    EXPECT_EQ(a.sizeAtOpen(), bytes.size());
    // The spare byte keeps the last request from being for zero bytes: after 3,000,000 bytes one
    // is still asked for, and the 0 returned marks the real end. A read that gave too much would
    // show as a total of 3,000,001.
    std::string read(bytes.size() + 1, '\0');
    std::size_t total = 0;
    while (const std::size_t got = a.read(read.data() + total, read.size() - total)) total += got;
    EXPECT_EQ(total, bytes.size());
    // Both identities must be known, or two unfilled ones could pass as the same file.
    const auto same = [](const FileIdentity& x, const FileIdentity& y) {
        return x.known && y.known && x.device == y.device && x.inode == y.inode;
    };
    const system::InputFile b(folder.file("b.sub"));  // the same file by its other name
    // Equal bytes in a separate file, so a match would have to come from content rather than
    // identity.
    const system::InputFile c(folder.file("c.sub"));
    EXPECT_TRUE(same(a.identity(), b.identity()));
    EXPECT_FALSE(same(a.identity(), c.identity()));
}

TEST(InputFile, OnlyRegularFilesOpen) {
    const SilentPipe pipe;
    // Without a live pipe the open would fail merely because the name is missing, and the test
    // would prove nothing.
    ASSERT_TRUE(pipe.isOpen());
    EXPECT_EQ(openErrorOf(pipe.name()), "Cannot open file " + pipe.name());
    TempFolder folder;
    ::CreateDirectoryW(longPath(folder.file("folder.sub")).c_str(), nullptr);
    // Devices would never end (NUL reads as empty, CON waits for a keyboard).
    for (const std::string& path : {folder.file("missing.sub"), folder.file("folder.sub"), folder.file("no\\such.sub"),
                                    std::string("NUL"), std::string("CON"), std::string("\\\\.\\NUL"),
                                    std::string("")}) {
        EXPECT_EQ(openErrorOf(path), "Cannot open file " + path);
    }
}

}  // namespace
}  // namespace orbelin
