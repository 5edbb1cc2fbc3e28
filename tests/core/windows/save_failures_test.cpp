// Every Win32 call of a save made to fail in turn: for each way a save goes
// (a new output, a replacement of the saver's own file, of a file with a
// second hard link, of a symbolic link, of another user's file), the 1st,
// 2nd, 3rd... call fails with each error a disk or another program gives,
// until a save makes fewer calls than that. After each, the name holds the
// old bytes or the new ones (the new ones only once the clean save had put
// them there), every other name and every link's target the old ones, no
// temporary is left, and the error is the user's. A call refused as when
// another program holds the file is made again by the save for a while:
// held briefly, the save succeeds; held too long, it is refused and
// nothing changed. Run by save_failures_test.sh, which makes on the Linux
// side, in the folder it gives (ORBELIN_FAILURES_FOLDER), the symbolic
// links and the other user's files, one for each save that replaces one;
// prints how many failure points each way has.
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

enum class Output { New, Replaced, HardLinked, SymbolicLink, OtherUsers };

// The ways whose outputs only the Linux side can make, one per save that replaces one.
bool isMadeByTheScript(Output output) { return output == Output::SymbolicLink || output == Output::OtherUsers; }

struct SavePath {
    const char* name;
    Output output;
    std::size_t oldSize;  // of the old output's bytes, where the test makes them
};

// The call a save makes again while another program holds the file: the
// rename.
constexpr const char* kMadeAgain = "SetFileInformationByHandle";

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

// The output of one way of saving, the other name or link target that must
// keep the old bytes if it has one, and the folders the save could leave a
// temporary in.
class Scene {
public:
    Scene(const SavePath& path, const std::string& root) : output_(path.output), old_(oldBytes(path.oldSize)) {
        if (isMadeByTheScript(output_)) {
            // links\out-N.clean -> ..\keep\target.clean, or others\out-N.clean
            // owned by another user, each holding the same old bytes.
            folder_ = root + (output_ == Output::SymbolicLink ? "\\links" : "\\others");
            folders_ = {folder_};
            if (output_ == Output::SymbolicLink) {
                other_ = root + "\\keep\\target.clean";
                folders_.push_back(root + "\\keep");
            }
            out_ = nameOfMade(1);
            old_ = contentOf(out_);
        } else {
            folder_ = root + "\\" + std::to_string(++made_);
            if (!::CreateDirectoryW(longPath(folder_).c_str(), nullptr)) throw std::runtime_error("cannot create " + folder_);
            ownFolder_ = true;
            out_ = folder_ + "\\film.sub.clean";
            folders_ = {folder_};
            if (output_ == Output::HardLinked) {
                other_ = folder_ + "\\second name.clean";
                writeBytes(other_, old_);
            }
        }
        reset();
        for (const std::string& folder : folders_) entries_.push_back(sortedEntries(folder));
    }
    ~Scene() {
        if (ownFolder_) removeTree(longPath(folder_));
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The old output back at the name: the test's own writes, never the save's.
    void reset() {
        switch (output_) {
        case Output::New: ::DeleteFileW(longPath(out_).c_str()); break;
        case Output::Replaced: writeBytes(out_, old_); break;
        case Output::HardLinked:
            if (idOf(out_) == idOf(other_)) break;
            ::DeleteFileW(longPath(out_).c_str());
            if (!::CreateHardLinkW(longPath(out_).c_str(), longPath(other_).c_str(), nullptr)) {
                throw std::runtime_error("cannot link " + out_);
            }
            break;
        case Output::SymbolicLink:
        case Output::OtherUsers:
            // The last one was replaced: the next the script made, the
            // new file gone so that the small folder does not fill.
            if (contentOf(out_) == old_) break;
            if (!entries_.empty()) std::erase(entries_[0], out_.substr(folder_.size() + 1));
            ::DeleteFileW(longPath(out_).c_str());
            out_ = nameOfMade(++used_);
            if (contentOf(out_) != old_) throw std::runtime_error("the script made too few outputs: " + out_);
            break;
        }
    }

    [[nodiscard]] const std::string& out() const { return out_; }
    [[nodiscard]] std::string oldContent() const { return output_ == Output::New ? "<missing>" : old_; }
    [[nodiscard]] std::string content() const { return contentOf(out_); }

    // Anything wrong besides the content: a temporary left or a name lost,
    // the other name or the link's target changed.
    [[nodiscard]] std::string damage() const {
        for (std::size_t i = 0; i < folders_.size(); ++i) {
            Lines entries = sortedEntries(folders_[i]);
            // A new output's own name comes and goes with its content.
            if (output_ == Output::New) std::erase(entries, std::string("film.sub.clean"));
            if (entries != entries_[i]) return "a name was left or lost in " + folders_[i] + ": " + joined(entries);
        }
        if (!other_.empty() && contentOf(other_) != old_) return other_ + " changed";
        return {};
    }

private:
    [[nodiscard]] std::string nameOfMade(int n) const { return folder_ + "\\out-" + std::to_string(n) + ".clean"; }

    Output output_;
    std::string old_;
    inline static int made_ = 0;
    std::string folder_;
    bool ownFolder_ = false;
    int used_ = 1;
    std::string out_;
    std::string other_;
    std::vector<std::string> folders_;
    std::vector<Lines> entries_;
};

// An open by the save, counted, that could write the file at `out` or put
// a file there: what it asked, or empty if none. A save only ever writes
// its own new temporary.
std::string openForWritingOf(const std::string& out) {
    const std::wstring name = longPath(out);
    for (const testing::Open& open : testing::opensCounted()) {
        std::wstring path = open.path.rfind(L"\\\\?\\", 0) == 0 ? open.path : L"\\\\?\\" + open.path;
        if (::CompareStringOrdinal(path.c_str(), -1, name.c_str(), -1, TRUE) != CSTR_EQUAL) continue;
        constexpr DWORD kWrites = GENERIC_WRITE | GENERIC_ALL | MAXIMUM_ALLOWED | FILE_WRITE_DATA | FILE_APPEND_DATA;
        if ((open.access & kWrites) != 0 || open.disposition != OPEN_EXISTING) {
            return "access " + std::to_string(open.access) + ", disposition " + std::to_string(open.disposition);
        }
    }
    return {};
}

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
    {Failure::ShortWrite, "short write"},         {Failure::RenamedButFailed, "renamed, then failed"},
    {Failure::HeldBriefly, "held briefly"},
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
    // a thousand flushes cost nothing, with the links and other users'
    // files in it.
    const char* scriptFolder = std::getenv("ORBELIN_FAILURES_FOLDER");
    const TempFolder ownFolder;
    const std::string root = scriptFolder != nullptr ? scriptFolder : ownFolder.path();
    const LineList lines = newLines();
    const std::string fresh = bytesOf(lines);
    const std::vector<SavePath> paths{
        {"new output", Output::New, 0},
        {"replace the saver's own file", Output::Replaced, 8'000},
        {"replace a name of a hard-linked file", Output::HardLinked, 8'000},
        {"replace a symbolic link", Output::SymbolicLink, 0},
        {"replace another user's file", Output::OtherUsers, 0},
    };
    for (const SavePath& path : paths) {
        SCOPED_TRACE(path.name);
        if (isMadeByTheScript(path.output) && scriptFolder == nullptr) {
            std::printf("%-36s skipped: run by save_failures_test.sh, which makes its outputs\n", path.name);
            continue;
        }
        Scene scene(path, root);

        // The clean save: its calls, and after which of them every name
        // holds the new bytes for good.
        std::vector<bool> newAfter;
        testing::afterEachCall([&] { newAfter.push_back(scene.content() == fresh); });
        testing::startCounting(0, Failure::AccessDenied);
        const std::string cleanError = saveReporting(lines, scene.out());
        testing::stopCounting();
        testing::afterEachCall({});
        const Lines calls = testing::callsCounted();
        EXPECT_EQ(openForWritingOf(scene.out()), "") << "the save opened the output so";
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
                EXPECT_EQ(openForWritingOf(scene.out()), "") << where << ": the save opened the output so";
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
        EXPECT_EQ(joined({madeAgain.begin(), madeAgain.end()}), kMadeAgain)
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
