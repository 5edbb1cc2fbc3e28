#include "orbelin/line_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "orbelin/clean_lines.hpp"
#include "orbelin/errors.hpp"
#include "temp_dir.hpp"

namespace orbelin {
namespace {

using testing::linesOf;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;
using Lines = std::vector<std::string>;

LineList listOf(const Lines& lines) {
    LineList list;
    for (const auto& l : lines) list.append(l);
    return list;
}

template <class E>
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(LoadLineFile, WindowsUnixAndMacLineEndsGiveTheSameLines) {
    TempDir dir;
    for (const char* breakText : {"\r\n", "\n", "\r"}) {
        const std::string b = breakText;
        writeFile(dir.file("in.sub"), "{1}{2}a" + b + "b" + b + b + "c");
        EXPECT_EQ(linesOf(loadLineFile(dir.file("in.sub"))), (Lines{"{1}{2}a", "b", "", "c"}));
    }
}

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

TEST(LoadLineFile, FailedLoadLeavesTheListAsItWas) {
    TempDir dir;
    LineList list = listOf({"keep", "me"});
    EXPECT_THROW(loadLineFile(dir.file("missing"), list), OpenError);
    EXPECT_EQ(linesOf(list), (Lines{"keep", "me"}));
}

TEST(LoadLineFile, AListThatCannotTakeEveryLineIsLeftAsItWas) {
    TempDir dir;
    writeFile(dir.file("in"), "a\nb\nc\n");
    LineList list = listOf({"keep"});
    list.setCapacityLimit(2);
    EXPECT_EQ(messageOf<InsertError>([&] { loadLineFile(dir.file("in"), list); }), "Unable to insert a line");
    EXPECT_EQ(linesOf(list), (Lines{"keep"}));
    writeFile(dir.file("in"), "a\nb\n");
    loadLineFile(dir.file("in"), list);
    EXPECT_EQ(linesOf(list), (Lines{"a", "b"}));
    EXPECT_EQ(list.capacityLimit(), 2u);
}

TEST(SaveLineFile, WritesEachLineWithCrLf) {
    struct Case {
        Lines lines;
        std::string bytes;
    };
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
    writeFile(dir.file("in"), std::string("a\nb\rc\r\nd\0tail\r\n", 16));
    saveLineFile(loadLineFile(dir.file("in")), dir.file("out"));
    EXPECT_EQ(readFile(dir.file("out")), "a\r\nb\r\nc\r\nd\r\n");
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

TEST(CleanedFileName, AppendsCleanToTheFullInputName) {
    EXPECT_EQ(cleanedFileName("/home/ana/Filme/film.sub"), "/home/ana/Filme/film.sub.clean");
    EXPECT_EQ(cleanedFileName("film"), "film.clean");
}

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
    list.setCapacityLimit(2);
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
