// Saving on Windows, one row for each thing that can be at the output's
// name: what the save does to it, to every other name in the folder and to
// the input, and that no temporary is left; then what a failure, an
// abandoned save or a killed program leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "atomic_save.hpp"
#include "helper_process.hpp"
#include "orbelin/cleaning.hpp"
#include "orbelin/errors.hpp"
#include "orbelin/line_file.hpp"
#include "windows_files.hpp"

namespace orbelin {
namespace {

using namespace testing::windows;
using Lines = std::vector<std::string>;

LineList listOf(const Lines& lines) {
    LineList list;
    for (const auto& l : lines) list.append(l);
    return list;
}

std::string saveReporting(const LineList& list, const std::string& path) {
    try {
        saveLineFile(list, path);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

bool isTemporary(const std::string& name) { return name.rfind(".orbelin-", 0) == 0; }

// Every name in a folder and its bytes: a change anywhere, a name gained
// (a temporary) or lost, shows.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshotOf(const TempFolder& folder) {
    Snapshot files;
    for (const std::string& name : folder.entries()) {
        const bool isFolder = (attributesOf(folder.file(name)) & FILE_ATTRIBUTE_DIRECTORY) != 0;
        files[name] = isFolder ? "<folder>" : readBytes(folder.file(name));
    }
    return files;
}

FileIdentity identityOfName(const std::string& path) {
    HANDLE file = ::CreateFileW(longPath(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    if (!known) return {};
    return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow, true};
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

const std::string kOld = "the previous output, longer than the new one\r\n";

// One thing at the name `out.clean` (or the name given), made beside the
// input film.sub ("{1}{2}new"), whose cleaned lines are saved there.
struct Row {
    const char* what;
    std::function<void(const TempFolder&)> make;
    bool replaced;  // the name then holds the new file; otherwise "Cannot create file" and nothing changes
    std::function<void(const TempFolder&)> check = {};  // what else must hold after the save
    std::string name = "out.clean";
};

TEST(AtomicSave, EachThingAtTheNameIsReplacedOrRefusedAndNothingElseChanges) {
    FileIdentity oldFile;
    const std::vector<Row> rows{
        {"nothing there: a new file, with the rights any new file gets there",
         [](const TempFolder&) {}, true,
         [](const TempFolder& folder) {
             writeBytes(folder.file("made by the test"), "x");
             EXPECT_EQ(rightsOf(folder.file("out.clean")), rightsOf(folder.file("made by the test")));
             EXPECT_EQ(attributesOf(folder.file("out.clean")) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), 0u);
             ::DeleteFileW(longPath(folder.file("made by the test")).c_str());
         }},
        // Its rights: file_rights_test.cpp, where the Linux side gives it some.
        {"the user's own file: replaced, keeping its attributes",
         [&](const TempFolder& folder) {
             writeBytes(folder.file("out.clean"), kOld);
             ASSERT_TRUE(::SetFileAttributesW(longPath(folder.file("out.clean")).c_str(),
                                              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
         },
         true,
         [&](const TempFolder& folder) {
             EXPECT_EQ(attributesOf(folder.file("out.clean")) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
                       DWORD{FILE_ATTRIBUTE_HIDDEN});
         }},
        {"a file with a second name: replaced under this name, the other keeps the old file",
         [&](const TempFolder& folder) {
             writeBytes(folder.file("out.clean"), kOld);
             ASSERT_TRUE(::CreateHardLinkW(longPath(folder.file("other name.clean")).c_str(),
                                           longPath(folder.file("out.clean")).c_str(), nullptr));
             oldFile = identityOfName(folder.file("out.clean"));
         },
         true,
         [&](const TempFolder& folder) {
             EXPECT_TRUE(sameFile(identityOfName(folder.file("other name.clean")), oldFile));
             EXPECT_FALSE(sameFile(identityOfName(folder.file("out.clean")), oldFile));
         }},
        {"a file whose name looks like one of our temporaries, beside the output: kept",
         [](const TempFolder& folder) {
             writeBytes(folder.file(".orbelin-k3v9q0xz7m2w4h8p"), "what a killed save left, or a user's file");
             writeBytes(folder.file("out.clean"), kOld);
         },
         true},
        {"a read-only file",
         [](const TempFolder& folder) {
             writeBytes(folder.file("out.clean"), kOld);
             ASSERT_TRUE(::SetFileAttributesW(longPath(folder.file("out.clean")).c_str(), FILE_ATTRIBUTE_READONLY));
         },
         false},
        {"a folder",
         [](const TempFolder& folder) { ASSERT_TRUE(::CreateDirectoryW(longPath(folder.file("out.clean")).c_str(), nullptr)); },
         false},
        {"a name in a folder that does not exist", [](const TempFolder&) {}, false, {}, "no such folder\\out.clean"},
        {"the input itself", [](const TempFolder&) {}, false, {}, "film.sub"},
        {"the input, its name in another case", [](const TempFolder&) {}, false, {}, "FILM.SUB"},
        {"the input, its name spelt through another folder", [](const TempFolder&) {}, false, {}, "x\\..\\film.sub"},
        {"a second name of the input",
         [](const TempFolder& folder) {
             ASSERT_TRUE(::CreateHardLinkW(longPath(folder.file("out.clean")).c_str(),
                                           longPath(folder.file("film.sub")).c_str(), nullptr));
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder folder;
        writeBytes(folder.file("film.sub"), "{1}{2}new\r\n");
        row.make(folder);
        if (::testing::Test::HasFatalFailure()) return;
        const LineList source = loadLineFile(folder.file("film.sub"));
        LineList cleaned;
        cleaned.followFileOf(source);
        cleanLines(source, cleaned);
        const Snapshot before = snapshotOf(folder);
        const std::string out = folder.file(row.name);
        Snapshot expected = before;
        if (row.replaced) expected[row.name] = "new\r\n";
        EXPECT_EQ(saveReporting(cleaned, out), row.replaced ? "" : "Cannot create file " + out);
        EXPECT_EQ(snapshotOf(folder), expected);
        if (row.check) row.check(folder);
    }
}

TEST(AtomicSave, NamesThatAreNoFileOnADiskAreRefused) {
    const SilentPipe pipe;
    ASSERT_TRUE(pipe.isOpen());
    for (const std::string& out : {pipe.name(), std::string("NUL"), std::string("\\\\.\\NUL"), std::string("CON"),
                                   std::string("COM1"), std::string(""), std::string("\xFF.clean")}) {
        EXPECT_EQ(saveReporting(listOf({"x"}), out), "Cannot create file " + out);
    }
}

TEST(AtomicSave, AnAbandonedSaveLeavesTheOldFileAndNoTemporary) {
    TempFolder folder;
    const std::string out = folder.file("film.sub.clean");
    writeBytes(out, "the previous output\r\n");
    {
        AtomicSave save(out, {});
        save.write("half of the new", 15);
        // The temporary is there, hidden, while the save lasts...
        const Lines during = folder.entries();
        ASSERT_EQ(during.size(), 2u);
        const std::string temporary = isTemporary(during[0]) ? during[0] : during[1];
        ASSERT_TRUE(isTemporary(temporary));
        EXPECT_TRUE(attributesOf(folder.file(temporary)) & FILE_ATTRIBUTE_HIDDEN);
        EXPECT_EQ(readBytes(out), "the previous output\r\n");
    }
    // ...and gone with it.
    EXPECT_EQ(readBytes(out), "the previous output\r\n");
    EXPECT_EQ(folder.entries(), (Lines{"film.sub.clean"}));
}

// Runs the helper that starts a save of `out` and then waits to be killed;
// or, `overAndOver`, saves two contents in turn until killed.
class SaveInAnotherProcess : public HelperProcess {
public:
    explicit SaveInAnotherProcess(const std::string& out, bool overAndOver = false)
        : HelperProcess(L"save_and_wait.exe", out, overAndOver ? L"loop" : L"") {}

    // True once the helper has written part of the file; false if it ended or never started.
    bool waitUntilWriting() { return waitUntilReady(); }
};

TEST(AtomicSave, AProgramKilledMidSaveLeavesTheOldFileAndNoTemporary) {
    TempFolder folder;
    const std::string out = folder.file("film.sub.clean");
    writeBytes(out, "the previous output\r\n");
    SaveInAnotherProcess saver(out);
    ASSERT_TRUE(saver.waitUntilWriting());
    ASSERT_EQ(folder.entries().size(), 2u);  // its temporary is there
    saver.kill();
    EXPECT_EQ(readBytes(out), "the previous output\r\n");
    EXPECT_EQ(folder.entries(), (Lines{"film.sub.clean"}));
}

// Read as a scanner or viewer would: letting the file be replaced meanwhile.
std::string readSharingAll(const std::string& path) {
    HANDLE file = ::CreateFileW(longPath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? "<missing>" : "<error " + std::to_string(error) + ">";
    }
    std::string bytes;
    static char block[1 << 18];
    DWORD got = 0;
    while (::ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
    ::CloseHandle(file);
    return bytes;
}

bool isOurTemporary(const std::string& name) {
    return name.size() == 9 + 16 && isTemporary(name) &&
           name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", 9) == std::string::npos;
}

// Another program saves over and over and is killed at a random moment,
// again and again, while a poller reads the output: its name always holds
// the old file or the new one, whole. A kill in the instant before a
// rename leaves that save's hidden temporary, at most one a kill, and no
// later save removes it: a save removes no file it did not make.
TEST(AtomicSave, AProgramKilledAtAnyMomentOfItsSavesLeavesTheOldOrTheNewOutputUnderItsName) {
    TempFolder folder;
    const std::string out = folder.file("film.sub.clean");
    const std::string a(256 << 10, 'a');
    const std::string b(200 << 10, 'b');
    writeBytes(out, a);
    std::atomic<bool> stop{false};
    long polls = 0, missing = 0, mixed = 0, changes = 0;
    std::string firstMixed;
    std::thread poller([&] {
        char last = 'a';
        while (!stop) {
            const std::string now = readSharingAll(out);
            ++polls;
            if (now == "<missing>") {
                ++missing;
            } else if (now != a && now != b) {
                if (mixed++ == 0) firstMixed = now.substr(0, 20);
            } else if (now[0] != last) {
                last = now[0];
                ++changes;
            }
            ::Sleep(1);  // a gap for the rename, which an open output refuses under Wine
        }
    });
    std::mt19937 random(std::random_device{}());
    const int rounds = 20;
    Lines leftovers;
    for (int round = 0; round < rounds; ++round) {
        SaveInAnotherProcess saver(out, true);
        ASSERT_TRUE(saver.waitUntilWriting());
        ::Sleep(random() % 300);
        saver.kill();
        const std::string now = readSharingAll(out);
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.substr(0, 20);
        Lines others = folder.entries();
        std::erase(others, std::string("film.sub.clean"));
        for (const std::string& name : others) EXPECT_TRUE(isOurTemporary(name)) << name;
        // Every earlier leftover still there, and at most one more.
        for (const std::string& name : leftovers) {
            EXPECT_NE(std::find(others.begin(), others.end(), name), others.end()) << name << " was removed";
        }
        EXPECT_LE(others.size(), leftovers.size() + 1) << "round " << round;
        leftovers = others;
    }
    stop = true;
    poller.join();
    EXPECT_EQ(missing, 0) << "of " << polls << " polls";
    EXPECT_EQ(mixed, 0) << "of " << polls << " polls, the first: " << firstMixed;
    EXPECT_GE(changes, rounds) << "too few saves seen to tell";
    saveLineFile(listOf({"last"}), out);
    EXPECT_EQ(readBytes(out), "last\r\n");
    Lines after = folder.entries();
    std::erase(after, std::string("film.sub.clean"));
    std::sort(after.begin(), after.end());
    std::sort(leftovers.begin(), leftovers.end());
    EXPECT_EQ(after, leftovers) << "the last save made or removed a temporary";
}

TEST(AtomicSave, AUtf16FileWithItsMarkRoundTripsUnderAUnicodeName) {
    TempFolder folder;
    // "{1}{2}Ședință 字幕 🎬" CR LF "{3}{4}ok" CR LF in UTF-16LE, with its mark.
    const std::wstring text = L"\xFEFF{1}{2}\x0218" L"edin\x021B\x0103 \x5B57\x5E55 \xD83C\xDFAC\r\n{3}{4}ok\r\n";
    const std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    const std::wstring cleanedText = L"\xFEFF\x0218" L"edin\x021B\x0103 \x5B57\x5E55 \xD83C\xDFAC\r\nok\r\n";
    const std::string cleanedBytes(reinterpret_cast<const char*>(cleanedText.data()),
                                   cleanedText.size() * sizeof(wchar_t));
    const std::string input = folder.file("\xE5\xAD\x97\xE5\xB9\x95.sub");
    writeBytes(input, bytes);
    const LineList source = loadLineFile(input);
    LineList cleaned;
    cleaned.followFileOf(source);
    cleanLines(source, cleaned);
    saveLineFile(cleaned, cleanedFileName(input));
    EXPECT_EQ(readBytes(cleanedFileName(input)), cleanedBytes);
}

}  // namespace
}  // namespace orbelin
