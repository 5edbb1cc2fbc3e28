// Every failure point of a save, tried one at a time, as SQLite tests its
// I/O: the Nth file-system call of a save fails (EIO, ENOSPC, EINTR, EAGAIN,
// EPERM, or a transfer does only half) for N = 1, 2, 3, ... until a save
// makes fewer than N calls and so runs with nothing left to fail; on each
// way a save can take.
//
// After every such save:
// - It reported success: the output's name holds the new content, byte for
//   byte, as a file of its own, with the old output's mode and owner.
// - It threw: the message is the user's "Cannot create file <output>" or
//   "Stream write error", and the output is the old one, byte for byte,
//   same file (inode, mode), with no block more than it had (give or take
//   a block and what the file system keeps past the end for a while), or
//   no file where there was none. The one exception is a failure after the
//   commit (the rename of the new file onto the output's name worked, then
//   flushing the folder failed): the output then is the new content, whole,
//   and the error is "Stream write error", as the save may not last. A save
//   that commits after its failure and then throws is wrong either way.
// - Nothing else: no temporary (.orbelin-*) or other new name in the
//   folders, a second name and a link's target as they were, no descriptor
//   left open, the signals' handlers as they were, and no file of the
//   output's name ever opened for writing.
// A failure is transient (one call fails, the next works), as a disk that
// is full for a moment, a signal or another user's lock would make it; a
// disk that keeps failing leaves nothing the save could do.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/stubs/posix/file_system.hpp"
#include "failing_calls.hpp"
#include "line_file_helpers.hpp"
#include "loop_volume.hpp"
#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "temp_dir.hpp"

namespace orbelin {
namespace {

using failpoints::Failure;
using testing::LoopVolume;
using testing::Volume;
using testing::TempDir;
using testing::writeFile;
using Names = std::set<std::string>;

constexpr const char* kOutput = "film.sub.clean";
// Where a link's file lies, in a folder of its own.
constexpr const char* kElsewhere = "elsewhere";
constexpr const char* kTarget = "target.clean";

enum class Layout {
    None,          // no output yet
    Plain,         // an output with one name: replaced, its mode carried
    HardLink,      // a second name: replaced under the output's name only
    SymbolicLink,  // a link to a file elsewhere: the link replaced, the file untouched
    DanglingLink,  // a link to no file: the link replaced, nothing made elsewhere
};

struct SavePath {
    const char* name;
    Layout layout;
    bool anonymousFiles;  // else temporaries are named
    int oldLines;         // of about 17 bytes each
    int newLines;
    // Calls this way must make: one never counted was not wrapped.
    std::vector<std::string> calls;
};

void PrintTo(const SavePath& path, std::ostream* os) { *os << path.name; }

constexpr const char* kKeepsRoom = "the output keeps ";  // room a failed save did not give back
constexpr blkcnt_t kHousekeeping = 16 << 10;

const Failure kFailures[] = {Failure::Io,         Failure::NoSpace,      Failure::Interrupted,
                             Failure::WouldBlock, Failure::NotPermitted, Failure::Short};

std::string linesOf(const char* word, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(word) + " line " + std::to_string(i) + "\r\n";
    return text;
}

// The whole file in one read (the helpers' copy by characters is slow for
// the gigabyte or so a large case compares).
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// What the signals a save takes over do, as a number to compare.
std::string signalDispositions() {
    std::string dispositions;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGXFSZ}) {
        struct sigaction action {};
        ::sigaction(signal, nullptr, &action);
        dispositions += std::to_string(reinterpret_cast<std::uintptr_t>(action.sa_handler)) + " ";
    }
    return dispositions;
}

int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

Names entriesOf(const std::filesystem::path& folder) {
    Names names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
    return names;
}

// What a save may change, seen through the output's name.
struct State {
    bool exists = false;
    bool isLink = false;
    std::string content;
    struct stat st {};
    Names folder;
    Names elsewhere;
    std::string second;  // the second name's or the link target's bytes
};

State stateOf(const TempDir& dir) {
    State state;
    const std::string output = dir.file(kOutput);
    state.exists = ::stat(output.c_str(), &state.st) == 0;
    if (state.exists) state.content = contentOf(output);
    struct stat entry {};
    state.isLink = ::lstat(output.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
    state.folder = entriesOf(dir.path());
    state.elsewhere = entriesOf(dir.path() / kElsewhere);
    std::error_code ec;
    for (const auto& other : {dir.path() / "second.clean", dir.path() / kElsewhere / kTarget}) {
        if (std::filesystem::exists(other, ec)) state.second += contentOf(other.string());
    }
    return state;
}

// One folder laid out for `path`, with the old content where there is an output.
void layOut(const TempDir& dir, const SavePath& path, const std::string& old) {
    const std::string output = dir.file(kOutput);
    std::filesystem::create_directory(dir.path() / kElsewhere);
    const std::string target = (dir.path() / kElsewhere / kTarget).string();
    switch (path.layout) {
        case Layout::None:
            break;
        case Layout::Plain:
            writeFile(output, old);
            ::chmod(output.c_str(), 0640);  // to carry
            break;
        case Layout::HardLink:
            writeFile(output, old);
            std::filesystem::create_hard_link(output, dir.file("second.clean"));
            break;
        case Layout::SymbolicLink:
            writeFile(target, old);
            std::filesystem::create_symlink(std::string(kElsewhere) + "/" + kTarget, output);
            break;
        case Layout::DanglingLink:
            std::filesystem::create_symlink(std::string(kElsewhere) + "/" + kTarget, output);
            break;
    }
}

// What one save with its Nth failure point failing did wrong; empty if nothing.
std::string faultOf(const TempDir& dir, const State& before, const State& after, const failpoints::Run& run,
                    bool saved, const std::string& error, const std::string& newContent, int fdsBefore, int fdsAfter) {
    const std::string output = dir.file(kOutput);
    if (fdsAfter != fdsBefore) return std::to_string(fdsAfter - fdsBefore) + " descriptors left open";
    if (run.openedOutputForWriting) return "opened a file of the output's name for writing";
    if (after.second != before.second) return "another name of the old output, or a link's target, changed";
    const bool isNew = after.exists && after.content == newContent;
    const bool isOld = after.exists == before.exists && (!before.exists || after.content == before.content);
    if (saved && !isNew) return "reported success, but the output is not the new content";
    if (saved && after.isLink) return "saved, but the name is still a link";
    // Replaced, the saver's own file keeps who may use it.
    if (saved && before.exists && !before.isLink) {
        if ((after.st.st_mode & 07777) != (before.st.st_mode & 07777)) return "saved, but the output's mode changed";
        if (after.st.st_uid != before.st.st_uid || after.st.st_gid != before.st.st_gid) {
            return "saved, but the output's owner changed";
        }
        if (after.st.st_ino == before.st.st_ino) return "saved into the old file";
    }
    if (!saved) {
        if (error != "Cannot create file " + output && error != "Stream write error") return "the error \"" + error + "\"";
        if (isNew && !run.committedFirst) return "threw, the new content in place and no commit before the failure";
        // Past the commit only the flush can fail.
        if (isNew && error != "Stream write error") return "committed, then \"" + error + "\"";
        if (!isNew && !isOld) {
            return !after.exists ? std::string("the output is gone")
                   : !before.exists ? "a file of " + std::to_string(after.content.size()) + " bytes where there was none"
                                    : "the output is neither old nor new (" + std::to_string(after.content.size()) + " bytes)";
        }
        if (isOld && before.exists) {
            if (after.st.st_ino != before.st.st_ino) return "the output is another file with the old content";
            if (after.st.st_mode != before.st.st_mode) return "the output's mode changed";
            // A block's rounding, and what a file system keeps past the end
            // for a while on its own (XFS's speculative preallocation, btrfs's
            // extents being rewritten): well under the new content's size,
            // which a reservation left behind would hold.
            const blkcnt_t slack = before.st.st_blksize / 512 + kHousekeeping / 512;
            if (after.st.st_blocks > before.st.st_blocks + slack) {
                return kKeepsRoom + std::to_string((after.st.st_blocks - before.st.st_blocks) * 512) +
                       " bytes of disk it did not have";
            }
        }
    }
    // Only the output's own names may appear: a new output, a link's new file.
    for (const std::string& name : after.folder) {
        if (before.folder.count(name) == 0 && name != kOutput) return "left \"" + name + "\" in the folder";
    }
    if (after.elsewhere != before.elsewhere) return "a name beside the link's target came or went";
    if (!saved && !isNew && before.isLink && !after.isLink) return "refused, but the link is gone";
    return {};
}

// Where the output lies: the system's temporary folder (what the other save
// tests use), or a volume of its own whose answers differ: ext4, tmpfs,
// btrfs (copy on write), XFS.
enum class Where { TemporaryFolder, Ext4, Tmpfs, Btrfs, Xfs };

const char* nameOf(Where where) {
    switch (where) {
        case Where::TemporaryFolder: return "TemporaryFolder";
        case Where::Ext4: return "Ext4";
        case Where::Tmpfs: return "Tmpfs";
        case Where::Btrfs: return "Btrfs";
        case Where::Xfs: return "Xfs";
    }
    return "?";
}

void PrintTo(Where where, std::ostream* os) { *os << nameOf(where); }

// Under AddressSanitizer the volumes add minutes and no memory error the
// temporary folder's run would not show.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class SaveFailurePoints : public ::testing::TestWithParam<std::tuple<SavePath, Where>> {
protected:
    void TearDown() override { testing::allowAnonymousFiles(true); }
};

TEST_P(SaveFailurePoints, EachOneLeavesTheOldOutputOrTheNewWholeAndNothingElse) {
    const SavePath& path = std::get<0>(GetParam());
    const Where where = std::get<1>(GetParam());
    std::unique_ptr<LoopVolume> volume;
    if (where != Where::TemporaryFolder) {
        if (kSanitized) GTEST_SKIP() << "built with AddressSanitizer: the temporary folder's run only";
        const Volume kind = where == Where::Ext4    ? Volume::Ext4
                            : where == Where::Tmpfs ? Volume::Tmpfs
                            : where == Where::Btrfs ? Volume::Btrfs
                                                    : Volume::Xfs;
        volume = std::make_unique<LoopVolume>(kind, where == Where::Xfs ? 320 : where == Where::Btrfs ? 256 : 64);
        if (!volume->mounted()) GTEST_SKIP() << volume->why();
    }
    const std::filesystem::path base = volume ? std::filesystem::path(volume->file("")) : std::filesystem::temp_directory_path();
    const std::string old = linesOf("old", path.oldLines);
    const std::string fresh = linesOf("new", path.newLines);
    const LineList lines = testing::listOfText(fresh);
    testing::allowAnonymousFiles(path.anonymousFiles);

    std::map<std::string, long> callsSeen;
    long cleanCalls = 0;
    long cleanTransfers = 0;
    int runs = 0;
    int refused = 0;
    std::set<std::string> faults;
    for (const Failure failure : kFailures) {
        for (long nth = 1;; ++nth) {
            ASSERT_LT(nth, 5000) << "a save that never ends its calls";
            TempDir dir(base);
            layOut(dir, path, old);
            const State before = stateOf(dir);
            const int fdsBefore = openDescriptors();
            const std::string signalsBefore = signalDispositions();
            bool saved = true;
            std::string error;
            failpoints::arm(failure, nth, kOutput);
            try {
                saveLineFile(lines, dir.file(kOutput));
            } catch (const Error& e) {
                saved = false;
                error = e.what();
            } catch (const std::exception& e) {
                saved = false;
                error = std::string("an exception of another kind: ") + e.what();
            }
            const failpoints::Run run = failpoints::disarm();
            for (const auto& [name, count] : run.callsByName) callsSeen[name] += count;
            std::string fault = faultOf(dir, before, stateOf(dir), run, saved, error, fresh, fdsBefore, openDescriptors());
            if (fault.empty() && signalDispositions() != signalsBefore) fault = "the signals' handlers are not as they were";
            if (!fault.empty()) {
                faults.insert(std::string(failpoints::nameOf(failure)) + " in " +
                              (run.injected ? run.failedCall : std::string("no call")) + " (call " +
                              std::to_string(nth) + "): " + fault);
            }
            if (!run.injected) {
                EXPECT_TRUE(saved) << "with no failure left to inject, the save failed: " << error;
                cleanCalls = run.calls;
                cleanTransfers = run.transfers;
                break;
            }
            ++runs;
            refused += !saved;
        }
    }
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    for (const std::string& call : path.calls) {
        EXPECT_GT(callsSeen[call], 0) << call << " was never counted: not wrapped (failing_calls_list.hpp)?";
    }
    std::string seen;
    for (const auto& [name, count] : callsSeen) seen += " " + name;
    std::printf("%s on %s: %ld failure points (%ld transfers), %d saves with one failing: %d refused, %d saved anyway\n"
                "  calls made:%s\n",
                path.name, nameOf(where), cleanCalls, cleanTransfers, runs, refused, runs - refused, seen.c_str());
}

// Lines of about 17 bytes: a new output of 170 KB.
constexpr int kLines = 10'000;

// Each way a save can go: to a new output or over an old one, through an
// anonymous temporary or a named one, over a second name or a link.
INSTANTIATE_TEST_SUITE_P(
    EachWay, SaveFailurePoints,
    ::testing::Combine(::testing::Values(
        SavePath{"NewOutput", Layout::None, true, 0, kLines, {"open", "openat", "fstatat", "linkat", "renameat", "fdatasync", "fsync"}},
        SavePath{"NewOutputNamedTemporary", Layout::None, false, 0, kLines, {"openat", "renameat", "write", "unlinkat"}},
        SavePath{"Replace", Layout::Plain, true, kLines / 5, kLines, {"faccessat", "fstat", "fgetxattr", "fremovexattr", "renameat"}},
        SavePath{"ReplaceNamedTemporary", Layout::Plain, false, kLines / 5, kLines, {"fgetxattr", "renameat", "unlinkat"}},
        SavePath{"HardLink", Layout::HardLink, true, kLines / 5, kLines, {"renameat"}},
        SavePath{"SymbolicLink", Layout::SymbolicLink, true, kLines / 5, kLines, {"renameat"}},
        SavePath{"DanglingLink", Layout::DanglingLink, true, 0, kLines, {"renameat"}},
        // Past the writer's 1 MiB blocks: a failure between two of them.
        SavePath{"ReplaceLarge", Layout::Plain, true, 7 * kLines, 14 * kLines, {"write"}}),
        ::testing::Values(Where::TemporaryFolder, Where::Ext4, Where::Tmpfs, Where::Btrfs, Where::Xfs)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + nameOf(std::get<1>(info.param));
    });

}  // namespace
}  // namespace orbelin
