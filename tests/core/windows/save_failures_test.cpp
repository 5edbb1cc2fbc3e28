// Every Win32 call of a save made to fail in turn: for each way a save goes
// (a new output, a replacement, a rewrite in place through a second hard
// link or a symbolic link), the 1st, 2nd, 3rd... call fails with each error
// a disk or another program gives, until a save makes fewer calls than
// that. After each, the output holds its old bytes or the new ones under
// every name (the new ones only once the clean save had put them there),
// no temporary is left, and the error is the user's. A call refused as
// when another program holds the file is made again by the save for a
// while: held briefly, the save succeeds; held too long, it is refused and
// nothing changed. Run by
// save_failures_test.sh, which makes the symbolic link on the Linux side in
// the folder it gives (ORBELIN_FAILURES_FOLDER); prints how many failure points each way has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "core/stubs/windows/failing_calls.hpp"
#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "windows_files.hpp"

namespace orbelin {
namespace {

using namespace testing::windows;
using testing::Failure;
using Lines = std::vector<std::string>;

enum class Output { New, Replaced, ReplacedWithoutHardLinks, HardLinked, SymbolicLink };

struct SavePath {
    const char* name;
    Output output;
    std::size_t oldSize;  // of the old output's bytes
    const char* madeAgain;  // the calls the save makes again while another program holds the file
};

// More than one 1 MiB block of every copy the save makes.
LineList newLines() {
    LineList lines;
    for (int i = 0; i < 20'000; ++i) lines.append("new line " + std::to_string(i) + std::string(48, 'n'));
    return lines;
}

std::string bytesOf(const LineList& lines) {
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) bytes.append(lines[i]).append("\r\n");
    return bytes;
}

std::string oldBytes(std::size_t size) {
    std::string bytes;
    while (bytes.size() < size) bytes += "old line " + std::to_string(bytes.size()) + "\r\n";
    bytes.resize(size);
    return bytes;
}

Lines sortedEntries(const std::string& folder) {
    Lines entries = entriesOf(folder);
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string joined(const Lines& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

struct FileId {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    DWORD links = 0;
    bool operator==(const FileId&) const = default;
};

FileId idOf(const std::string& path) {
    HANDLE file = ::CreateFileW(longPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    if (!known) return {};
    return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, info.nNumberOfLinks};
}

// Reads what another program would see while the save runs: its handles
// share reading only with programs that let it write.
std::string contentOf(const std::string& path) {
    HANDLE file = ::CreateFileW(longPath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    static char block[1 << 16];
    DWORD got = 0;
    bool read = true;
    while ((read = ::ReadFile(file, block, sizeof block, &got, nullptr)) && got > 0) bytes.append(block, got);
    ::CloseHandle(file);
    return read ? bytes : "<unreadable>";
}

// The file a name reaches, through any link.
std::wstring finalPathOf(const std::string& path) {
    HANDLE file = ::CreateFileW(longPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return L"<missing>";
    wchar_t reached[4096];
    const DWORD length = ::GetFinalPathNameByHandleW(file, reached, 4096, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::CloseHandle(file);
    return length == 0 || length >= 4096 ? L"<unknown>" : std::wstring(reached, length);
}

bool endsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The output of one way of saving, its other name if it has one, and the
// folders the save could leave a temporary in.
class Scene {
public:
    Scene(const SavePath& path, const std::string& root) : output_(path.output), old_(oldBytes(path.oldSize)) {
        if (output_ == Output::SymbolicLink) {
            // out\sl.clean -> ..\keep\target.clean, made by the script.
            out_ = root + "\\out\\sl.clean";
            other_ = root + "\\keep\\target.clean";
            folders_ = {root + "\\out", root + "\\keep"};
        } else {
            folder_ = root + "\\" + std::to_string(++made_);
            if (!::CreateDirectoryW(longPath(folder_).c_str(), nullptr)) throw std::runtime_error("cannot create " + folder_);
            out_ = folder_ + "\\film.sub.clean";
            folders_ = {folder_};
        }
        reset();
        if (output_ == Output::HardLinked) {
            other_ = folder_ + "\\second name.clean";
            if (!::CreateHardLinkW(longPath(other_).c_str(), longPath(out_).c_str(), nullptr)) {
                throw std::runtime_error("cannot link " + other_);
            }
        }
        for (const std::string& folder : folders_) entries_.push_back(sortedEntries(folder));
        id_ = idOf(out_);
    }
    ~Scene() {
        if (!folder_.empty()) removeTree(longPath(folder_));
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The old output back, through its name (and so through the link).
    void reset() const {
        if (output_ == Output::New) {
            ::DeleteFileW(longPath(out_).c_str());
        } else {
            writeBytes(out_, old_);
        }
    }

    [[nodiscard]] const std::string& out() const { return out_; }
    [[nodiscard]] std::string oldContent() const { return output_ == Output::New ? "<missing>" : old_; }

    // What every name of the output holds; "<mixed>" if they differ.
    [[nodiscard]] std::string content() const {
        const std::string bytes = contentOf(out_);
        if (!other_.empty() && contentOf(other_) != bytes) return "<mixed>";
        return bytes;
    }

    // Anything wrong besides the content: a temporary left, a link lost, a
    // file split in two.
    [[nodiscard]] std::string damage() const {
        for (std::size_t i = 0; i < folders_.size(); ++i) {
            Lines entries = sortedEntries(folders_[i]);
            // A new output's own name comes and goes with its content.
            if (output_ == Output::New) std::erase(entries, std::string("film.sub.clean"));
            if (entries != entries_[i]) return "a name was left or lost in " + folders_[i] + ": " + joined(entries);
        }
        if (output_ == Output::HardLinked && (idOf(out_) != id_ || idOf(other_) != id_)) {
            return "the hard-linked file was replaced or split";
        }
        if (output_ == Output::SymbolicLink && !endsWith(finalPathOf(out_), L"\\keep\\target.clean")) {
            return "the symbolic link no longer leads to its target";
        }
        return {};
    }

private:
    Output output_;
    std::string old_;
    inline static int made_ = 0;
    std::string folder_;  // its own, for all but the link the script made
    std::string out_;
    std::string other_;
    std::vector<std::string> folders_;
    std::vector<Lines> entries_;
    FileId id_;
};

// The message of the error the save threw, or empty if it succeeded.
std::string saveReporting(const LineList& lines, const std::string& out) {
    try {
        saveLineFile(lines, out);
    } catch (const CreateError& e) {
        return e.what();
    } catch (const WriteError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("unexpected: ") + e.what();
    }
    return {};
}

const std::vector<std::pair<Failure, const char*>> kFailures{
    {Failure::AccessDenied, "access denied"},     {Failure::SharingViolation, "sharing violation"},
    {Failure::DiskFull, "disk full"},             {Failure::HandleDiskFull, "handle disk full"},
    {Failure::IoDevice, "I/O device error"},      {Failure::WriteFault, "write fault"},
    {Failure::ShortWrite, "short write"},         {Failure::ReplaceHalfDone, "replace half done"},
    {Failure::RenamedButFailed, "renamed, then failed"}, {Failure::HeldBriefly, "held briefly"},
    {Failure::HeldTooLong, "held too long"},
};

// What a save did when a call was refused as when another program holds the
// file, and the save made that call again; empty if that is right.
std::string heldWrongly(Failure failure, const std::string& error, const std::string& content,
                        const std::string& fresh, const std::string& old) {
    if (failure == Failure::HeldBriefly && !(error.empty() && content == fresh)) {
        return "held briefly, yet " + (error.empty() ? std::string("the new bytes are not there") : error);
    }
    if (failure == Failure::HeldTooLong && (error.empty() || content != old)) {
        return error.empty() ? "held past every wait, yet reported success" : "refused, but the output changed";
    }
    return {};
}

TEST(SaveFailures, EachCallOfEachWayToSaveFailsInTurnAndNothingIsLostOrLeft) {
    // The script's folder: a small tmpfs where it can mount one, so that
    // a thousand flushes cost nothing, with the link in it.
    const char* scriptFolder = std::getenv("ORBELIN_FAILURES_FOLDER");
    const TempFolder ownFolder;
    const std::string root = scriptFolder != nullptr ? scriptFolder : ownFolder.path();
    const LineList lines = newLines();
    const std::string fresh = bytesOf(lines);
    const std::vector<SavePath> paths{
        {"new output", Output::New, 0, "SetFileInformationByHandle"},
        {"replace", Output::Replaced, 8'000, "CreateFileW SetFileInformationByHandle"},
        {"replace without hard links (FAT)", Output::ReplacedWithoutHardLinks, 8'000,
         "CreateFileW SetFileInformationByHandle"},
        {"in place over a hard link, longer", Output::HardLinked, 8'000, "CreateFileW LockFileEx"},
        {"in place over a hard link, shorter", Output::HardLinked, 2'200'000, "CreateFileW LockFileEx"},
        {"in place over a symbolic link", Output::SymbolicLink, 8'000, "CreateFileW LockFileEx"},
    };
    for (const SavePath& path : paths) {
        SCOPED_TRACE(path.name);
        if (path.output == Output::SymbolicLink && scriptFolder == nullptr) {
            std::printf("%-36s skipped: run by save_failures_test.sh, which makes the link\n", path.name);
            continue;
        }
        const Scene scene(path, root);
        // FAT and exFAT answer every hard link so.
        testing::alwaysFail(path.output == Output::ReplacedWithoutHardLinks ? "CreateHardLinkW" : "",
                            ERROR_INVALID_FUNCTION);

        // The clean save: its calls, and after which of them every name
        // holds the new bytes for good.
        std::vector<bool> newAfter;
        testing::afterEachCall([&] { newAfter.push_back(scene.content() == fresh); });
        testing::startCounting(0, Failure::AccessDenied);
        const std::string cleanError = saveReporting(lines, scene.out());
        testing::stopCounting();
        testing::afterEachCall({});
        const Lines calls = testing::callsCounted();
        ASSERT_EQ(cleanError, "");
        ASSERT_TRUE(scene.content() == fresh);
        ASSERT_EQ(scene.damage(), "");
        std::size_t committedAt = newAfter.size();
        while (committedAt > 0 && newAfter[committedAt - 1]) --committedAt;
        ++committedAt;  // the first call, from 1, after which the new bytes stay

        std::map<std::string, int> points;
        int total = 0;
        std::set<std::string> madeAgain;
        for (const auto& [failure, failureName] : kFailures) {
            for (int nth = 1;; ++nth) {
                scene.reset();
                testing::startCounting(nth, failure);
                const std::string error = saveReporting(lines, scene.out());
                const testing::InjectedFailure injected = testing::stopCounting();
                const std::string content = scene.content();
                const std::string where =
                    injected.call.empty()
                        ? std::string(failureName) + ": no call left to fail after " + std::to_string(nth - 1)
                        : std::string(failureName) + " in the save's call " + std::to_string(injected.number) +
                              " (" + injected.call + ")";
                if (error.empty()) {
                    EXPECT_TRUE(content == fresh) << where << ": reported success without the new bytes";
                } else {
                    EXPECT_TRUE(error == "Cannot create file " + scene.out() || error == "Stream write error")
                        << where << ": " << error;
                    EXPECT_TRUE(content == scene.oldContent() || content == fresh)
                        << where << ": the output holds "
                        << (content == "<missing>" ? "nothing" : std::to_string(content.size()) + " bytes")
                        << ", neither old nor new";
                    EXPECT_FALSE(content == fresh && content != scene.oldContent() &&
                                 injected.number < committedAt)
                        << where << ": failed before the clean save's call " << committedAt
                        << " put the new bytes in place, yet they are there";
                }
                if (injected.madeAgain > 0) {
                    madeAgain.insert(injected.call);
                    EXPECT_EQ(heldWrongly(failure, error, content, fresh, scene.oldContent()), "") << where;
                }
                EXPECT_EQ(scene.damage(), "") << where;
                if (injected.call.empty()) {
                    EXPECT_EQ(error, "") << where;
                    break;
                }
                ++points[failureName];
                ++total;
                if (::testing::Test::HasFailure()) return;  // one clear report, not hundreds
            }
        }
        testing::alwaysFail("", 0);
        EXPECT_EQ(joined({madeAgain.begin(), madeAgain.end()}), path.madeAgain)
            << "the calls made again while another program holds the file";
        std::string perFailure;
        for (const auto& [failure, failureName] : kFailures) {
            perFailure += std::string(perFailure.empty() ? "" : ", ") + std::to_string(points[failureName]) + " " +
                          failureName;
        }
        std::printf("%-36s %3zu calls, %4d failure points (%s)\n  calls: %s\n  made again while held: %s\n",
                    path.name, calls.size(), total, perFailure.c_str(), joined(calls).c_str(),
                    joined({madeAgain.begin(), madeAgain.end()}).c_str());
        std::fflush(stdout);
    }
}

}  // namespace
}  // namespace orbelin
