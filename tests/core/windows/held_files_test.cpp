// Another program holding the output or the save's temporary, as a virus
// scanner or an indexer does: one that lets go soon is waited for and the
// save goes through; one that holds on past the wait refuses the save, and
// nothing changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "atomic_save.hpp"
#include "held_files.hpp"
#include "helper_process.hpp"
#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "windows_files.hpp"

namespace orbelin {
namespace {

using namespace testing::windows;
using Lines = std::vector<std::string>;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kBriefly = 300;  // ms
// Past the save's wait by far, yet finite: a save that never stopped
// waiting would succeed once the holder lets go, and fail the test then.
constexpr DWORD kTooLong = system::kHeldFileWaitMs + 3000;

// Holds `path` open from another process, asking `access` and sharing
// `sharing`, for `ms`.
class Holder : public HelperProcess {
public:
    Holder(const std::string& path, DWORD access, DWORD sharing, DWORD ms)
        : HelperProcess(L"hold_file.exe", longPathText(path),
                        std::to_wstring(access) + L" " + std::to_wstring(sharing) + L" " + std::to_wstring(ms)) {}

private:
    static std::string longPathText(const std::string& path) { return utf8(longPath(path)); }
};

// Whether a reader that lets everything be done to the file is refused now.
bool isHeldWithoutSharing(const std::string& path) {
    HANDLE file = ::CreateFileW(longPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    return file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

LineList newLines() {
    LineList lines;
    lines.append("new line");
    lines.append("and another");
    return lines;
}
const std::string kNewBytes = "new line\r\nand another\r\n";
const std::string kOldBytes = "the old output\r\n";

std::string saveReporting(const std::string& out) {
    try {
        saveLineFile(newLines(), out);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

Lines sortedEntries(const TempFolder& folder) {
    Lines entries = folder.entries();
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The output held without sharing, alone or as one name of a file with two:
// the rename is tried again while it is held. A program writing the output
// and letting everything be done to it never stops the save for long: on
// Windows the rename replaces the name at once and the program goes on
// writing the old file, under Wine the rename waits until it lets go.
TEST(HeldFiles, AnOutputHeldWithoutSharingIsWaitedForBrieflyThenRefusedAndKept) {
    struct Case {
        const char* name;
        bool hardLinked;
        DWORD holdFor;
        DWORD access = GENERIC_READ;
        DWORD sharing = 0;
    };
    for (const Case& c : {Case{"held briefly", false, kBriefly}, Case{"a second name, held briefly", true, kBriefly},
                          Case{"held too long", false, kTooLong},
                          Case{"a second name, held too long", true, kTooLong},
                          Case{"a writer sharing everything, briefly", false, kBriefly, GENERIC_WRITE, kShareAll}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string out = folder.file("film.sub.clean");
        const std::string other = folder.file("second name.clean");
        writeBytes(out, kOldBytes);
        if (c.hardLinked) {
            ASSERT_TRUE(::CreateHardLinkW(longPath(other).c_str(), longPath(out).c_str(), nullptr));
        }
        const Lines before = sortedEntries(folder);
        Holder holder(out, c.access, c.sharing, c.holdFor);
        ASSERT_TRUE(holder.waitUntilReady());
        ASSERT_EQ(isHeldWithoutSharing(out), c.sharing == 0);
        const std::string error = saveReporting(out);
        holder.kill();  // a refused save need not wait for the rest of the hold
        const bool saved = c.holdFor < system::kHeldFileWaitMs;
        EXPECT_EQ(error, saved ? "" : "Cannot create file " + out);
        const std::string& expected = saved ? kNewBytes : kOldBytes;
        EXPECT_EQ(readBytes(out), expected);
        if (c.hardLinked) {
            EXPECT_EQ(readBytes(other), kOldBytes);  // the old file's other name keeps it
        }
        EXPECT_EQ(sortedEntries(folder), before);  // no temporary left
    }
}

// No program can hold the save's temporary without sharing: the save's own
// handle lets others only read it, and lets them delete nothing. A reader
// that lets everything be done, the most another program can have, never
// stops the save, however long it holds on.
TEST(HeldFiles, ATemporaryHeldByAnotherProgramNeverStopsTheSave) {
    for (const DWORD holdFor : {kBriefly, kTooLong}) {
        SCOPED_TRACE(holdFor);
        TempFolder folder;
        const std::string out = folder.file("film.sub.clean");
        writeBytes(out, kOldBytes);
        AtomicSave save(out, {});
        Lines temporaries = folder.entries();
        std::erase(temporaries, std::string("film.sub.clean"));
        ASSERT_EQ(temporaries.size(), 1u);
        const std::string temporary = folder.file(temporaries[0]);
        Holder exclusive(temporary, GENERIC_READ, 0, holdFor);
        EXPECT_EQ(exclusive.waitForExit(), DWORD{ERROR_SHARING_VIOLATION});
        Holder reader(temporary, GENERIC_READ, kShareAll, holdFor);
        ASSERT_TRUE(reader.waitUntilReady());
        save.write(kNewBytes.data(), kNewBytes.size());
        EXPECT_NO_THROW(save.commit());
        reader.kill();
        EXPECT_EQ(readBytes(out), kNewBytes);
        EXPECT_EQ(folder.entries(), (Lines{"film.sub.clean"}));
    }
}

}  // namespace
}  // namespace orbelin
