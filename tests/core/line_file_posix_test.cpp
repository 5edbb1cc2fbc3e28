// Line files on POSIX systems: pipes, devices, /proc, permission bits,
// links and file-size limits.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "line_file_helpers.hpp"
#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "temp_dir.hpp"

namespace orbelin {
namespace {

using testing::listOf;
using testing::messageOf;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;
using Lines = std::vector<std::string>;

TEST(LoadLineFile, MissingOrUnopenableInputIsAnOpenErrorWithThePathAsGiven) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder.sub"));
    ASSERT_EQ(::mkfifo(dir.file("pipe.sub").c_str(), 0600), 0);  // would hang a plain open
    for (const std::string& path : {dir.file("missing.sub"), dir.file("folder.sub"), dir.file("pipe.sub"),
                                    std::string("/dev/zero"), std::string("")}) {
        EXPECT_EQ(messageOf<OpenError>([&] { loadLineFile(path); }), "Cannot open file " + path);
    }
}

TEST(LoadLineFile, AReadThatFailsPartWayIsReportedNotTruncated) {
    // Reading a process's memory at address 0 fails with an I/O error.
    EXPECT_EQ(messageOf<ReadError>([] { loadLineFile("/proc/self/mem"); }), "Stream read error");
}

TEST(SaveLineFile, ReplacesAnExistingFileAndKeepsItsPermissions) {
    TempDir dir;
    const std::string out = dir.file("film.sub.clean");
    writeFile(out, "old contents that are longer than the new ones");
    ::chmod(out.c_str(), 0640);
    saveLineFile(listOf({"new"}), out);
    EXPECT_EQ(readFile(out), "new\r\n");
    struct stat st {};
    ::stat(out.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SaveLineFile, ReplacesTheFileALinkPointsToAndKeepsTheLink) {
    TempDir dir;
    writeFile(dir.file("real.clean"), "old");
    std::filesystem::create_symlink(dir.file("real.clean"), dir.file("link.clean"));
    saveLineFile(listOf({"new"}), dir.file("link.clean"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.clean")));
    EXPECT_EQ(readFile(dir.file("real.clean")), "new\r\n");
}

TEST(SaveLineFile, OutputThatCannotBeCreatedIsACreateErrorWithTheOutputName) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder.clean"));
    writeFile(dir.file("readonly.clean"), "precious");
    ::chmod(dir.file("readonly.clean").c_str(), 0444);

    ASSERT_EQ(::mkfifo(dir.file("unread.clean").c_str(), 0600), 0);  // nobody reads it
    // /proc takes no new files, not even from root: a folder that refuses.
    for (const std::string& out : {dir.file("no/such/folder/x.clean"), dir.file("folder.clean"),
                                   dir.file("readonly.clean"), dir.file("unread.clean"),
                                   std::string("/proc/orbelin-test.clean")}) {
        EXPECT_EQ(messageOf<CreateError>([&] { saveLineFile(listOf({"x"}), out); }),
                  "Cannot create file " + out);
    }
    EXPECT_EQ(readFile(dir.file("readonly.clean")), "precious");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.clean")));
}

// Makes every write past `bytes` fail, as a full disk would, for one scope.
// SIGXFSZ keeps its default action, which ends the process: the save itself
// must keep it from doing so.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(SaveLineFile, AFileSizeLimitIsAStreamWriteErrorLeavingThePreviousOutputAndNoTemporary) {
    TempDir dir;
    const std::string out = dir.file("film.sub.clean");
    writeFile(out, "the previous output\r\n");
    const LineList big = listOf(Lines(10'000, "a line that will not fit"));
    {
        FileSizeLimit limit(4096);
        EXPECT_EQ(messageOf<WriteError>([&] { saveLineFile(big, out); }), "Stream write error");
    }
    EXPECT_EQ(readFile(out), "the previous output\r\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"film.sub.clean"}));
    EXPECT_EQ(std::signal(SIGXFSZ, SIG_DFL), SIG_DFL);  // the program's own handling is back
}

}  // namespace
}  // namespace orbelin
