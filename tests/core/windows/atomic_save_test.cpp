// Saving on Windows: what is refused, and that no failure, abandoned save
// or killed program leaves a temporary file or touches the old output.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include "atomic_save.hpp"
#include "core/stubs/windows/file_system.hpp"
#include "helper_process.hpp"
#include "orbelin/cleaning_run.hpp"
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

std::string createErrorOf(const LineList& list, const std::string& path) {
    try {
        saveLineFile(list, path);
    } catch (const CreateError& e) {
        return e.what();
    }
    return "<no error>";
}

bool isTemporary(const std::string& name) { return name.rfind(".orbelin-", 0) == 0; }

TEST(WindowsSave, TheInputUnderAnyNameIsRefusedAndKept) {
    TempFolder folder;
    const std::string input = folder.file("film.sub");
    writeBytes(input, "{1}{2}a\r\n");
    ASSERT_TRUE(::CreateHardLinkW(longPath(folder.file("link.clean")).c_str(), longPath(input).c_str(), nullptr));
    const LineList source = loadLineFile(input);
    LineList cleaned;
    cleaned.followFileOf(source);
    cleanLines(source, cleaned);
    // Its own name, another case of it (names are case-blind here), a
    // relative spelling, and a second name of the same file.
    for (const std::string& out : {input, folder.file("FILM.SUB"), folder.file("x\\..\\film.sub"),
                                   folder.file("link.clean")}) {
        EXPECT_EQ(createErrorOf(cleaned, out), "Cannot create file " + out);
    }
    EXPECT_EQ(readBytes(input), "{1}{2}a\r\n");
    std::vector<std::string> entries = folder.entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (Lines{"film.sub", "link.clean"}));
    saveLineFile(cleaned, cleanedFileName(input));  // any other output saves
    EXPECT_EQ(readBytes(cleanedFileName(input)), "a\r\n");
}

TEST(WindowsSave, OutputsThatCannotBeCreatedAreRefusedAndKept) {
    TempFolder folder;
    const SilentPipe pipe;
    ASSERT_TRUE(pipe.isOpen());
    EXPECT_EQ(createErrorOf(listOf({"x"}), pipe.name()), "Cannot create file " + pipe.name());
    ::CreateDirectoryW(longPath(folder.file("folder.clean")).c_str(), nullptr);
    writeBytes(folder.file("readonly.clean"), "precious");
    ASSERT_TRUE(::SetFileAttributesW(longPath(folder.file("readonly.clean")).c_str(), FILE_ATTRIBUTE_READONLY));
    for (const std::string& out : {folder.file("folder.clean"), folder.file("readonly.clean"),
                                   folder.file("no\\such\\folder\\x.clean"), std::string("NUL"),
                                   std::string("\\\\.\\NUL"), std::string("CON"), std::string(""),
                                   std::string("\xFF.clean")}) {
        EXPECT_EQ(createErrorOf(listOf({"x"}), out), "Cannot create file " + out);
    }
    EXPECT_EQ(readBytes(folder.file("readonly.clean")), "precious");
    EXPECT_TRUE(attributesOf(folder.file("folder.clean")) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(folder.entries().size(), 2u);  // no temporary left
}

// A program that does not let the file be replaced, or that writes it (its
// later bytes would go to a file no longer the output, even where it lets
// the file be deleted), refuses the save once the save has waited for it a
// while. A reader that lets it go and closes it soon (a virus scanner, an
// indexer) is waited for.
TEST(WindowsSave, AnOutputAnotherProgramHasOpenIsRefusedAndKept) {
    struct Case {
        DWORD access;
        DWORD sharing;
        std::string after;  // the output once the other program wrote "!" and closed it
    };
    constexpr DWORD kAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    for (const Case& c : {Case{GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, "old"},
                          Case{GENERIC_WRITE, kAll, "!ld"}, Case{GENERIC_READ | GENERIC_WRITE, kAll, "!ld"},
                          Case{FILE_APPEND_DATA, kAll, "old!"},
                          Case{GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, "!ld"},
                          Case{GENERIC_READ, kAll, "new\r\n"}}) {
        TempFolder folder;
        const std::string out = folder.file("film.sub.clean");
        writeBytes(out, "old");
        HANDLE other = ::CreateFileW(longPath(out).c_str(), c.access, c.sharing, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        const bool refused = c.after != "new\r\n";
        // Before a byte is written, not only when the rename finds the file busy.
        if (refused) {
            EXPECT_THROW({ AtomicSave save(out, {}); }, CreateError) << std::hex << c.access;
        }
        // The reader lets go a moment after the save starts.
        std::thread reader;
        if (!refused) reader = std::thread([other] {
            ::Sleep(300);
            ::CloseHandle(other);
        });
        EXPECT_EQ(createErrorOf(listOf({"new"}), out), refused ? "Cannot create file " + out : "<no error>")
            << std::hex << "access " << c.access << ", sharing " << c.sharing;
        if (refused) {
            // A writer's later bytes still reach the output.
            DWORD put = 0;
            if ((c.access & (GENERIC_WRITE | FILE_APPEND_DATA)) != 0) {
                EXPECT_TRUE(::WriteFile(other, "!", 1, &put, nullptr));
            }
            ::CloseHandle(other);
        } else {
            reader.join();
        }
        EXPECT_EQ(readBytes(out), c.after) << std::hex << "access " << c.access << ", sharing " << c.sharing;
        EXPECT_EQ(folder.entries(), (Lines{"film.sub.clean"}));
    }
}

TEST(WindowsSave, ReplacingKeepsTheOldFilesAttributesAndANewFileIsNotHidden) {
    TempFolder folder;
    const std::string old = folder.file("old.clean");
    writeBytes(old, "old contents that are longer than the new ones");
    ASSERT_TRUE(::SetFileAttributesW(longPath(old).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    saveLineFile(listOf({"new"}), old);
    EXPECT_EQ(readBytes(old), "new\r\n");
    EXPECT_EQ(attributesOf(old) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), DWORD{FILE_ATTRIBUTE_HIDDEN});

    const std::string fresh = folder.file("fresh.clean");
    saveLineFile(listOf({"new"}), fresh);
    EXPECT_EQ(readBytes(fresh), "new\r\n");
    EXPECT_EQ(attributesOf(fresh) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), DWORD{0});
    std::vector<std::string> entries = folder.entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (Lines{"fresh.clean", "old.clean"}));
}

TEST(WindowsSave, AnAbandonedSaveLeavesTheOldFileAndNoTemporary) {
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

TEST(WindowsSave, WithoutHardLinksTheTemporaryIsCopiedAndNothingIsLeft) {
    TempFolder folder;
    const std::string old = folder.file("old.clean");
    writeBytes(old, "old contents that are longer than the new ones");
    testing::allowHardLinks(false);
    const std::string big(3 << 20, 'b');  // more than one block of the copy
    saveLineFile(listOf({"new", big}), old);
    saveLineFile(listOf({"fresh"}), folder.file("fresh.clean"));
    testing::allowHardLinks(true);
    EXPECT_EQ(readBytes(old), "new\r\n" + big + "\r\n");
    EXPECT_EQ(readBytes(folder.file("fresh.clean")), "fresh\r\n");
    EXPECT_EQ(attributesOf(folder.file("fresh.clean")) & FILE_ATTRIBUTE_HIDDEN, DWORD{0});
    std::vector<std::string> entries = folder.entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (Lines{"fresh.clean", "old.clean"}));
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

// A replacement would split the file in two: the other name would keep the
// old lines.
TEST(WindowsSave, AFileWithASecondHardLinkIsRewrittenInPlaceUnderEveryName) {
    const std::string old = "the previous output, longer than one line\r\n";
    struct Case {
        Lines lines;
        std::string bytes;
    };
    const std::string big(3 << 20, 'b');  // more than one block of each copy
    for (const Case& c : {Case{{"new"}, "new\r\n"}, Case{{"new", big}, "new\r\n" + big + "\r\n"},
                          Case{{std::string(old.size() - 2, 's')}, std::string(old.size() - 2, 's') + "\r\n"},
                          Case{{}, ""}}) {
        TempFolder folder;
        const std::string out = folder.file("film.sub.clean");
        const std::string other = folder.file("other name.clean");
        writeBytes(out, old);
        ASSERT_TRUE(::CreateHardLinkW(longPath(other).c_str(), longPath(out).c_str(), nullptr));
        const FileIdentity before = identityOfName(out);
        saveLineFile(listOf(c.lines), out);
        // Compared whole, reported by size: the large case would fill the log.
        EXPECT_TRUE(readBytes(out) == c.bytes) << readBytes(out).size() << " bytes, not " << c.bytes.size();
        EXPECT_TRUE(readBytes(other) == c.bytes) << readBytes(other).size() << " bytes, not " << c.bytes.size();
        EXPECT_TRUE(sameFile(identityOfName(out), before));
        EXPECT_TRUE(sameFile(identityOfName(other), before));
        std::vector<std::string> entries = folder.entries();
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, (Lines{"film.sub.clean", "other name.clean"}));
    }
}

// In place, another program's handle decides: one that writes the file
// refuses the save at once, a lock on its bytes after a short wait; either
// way nothing changes, and once it is gone the save goes through.
TEST(WindowsSave, AHardLinkedOutputAnotherProgramWritesOrLocksIsRefusedAndKept) {
    TempFolder folder;
    const std::string out = folder.file("film.sub.clean");
    writeBytes(out, "old");
    ASSERT_TRUE(::CreateHardLinkW(longPath(folder.file("second.clean")).c_str(), longPath(out).c_str(), nullptr));
    for (const bool locks : {false, true}) {
        HANDLE other = ::CreateFileW(longPath(out).c_str(), locks ? GENERIC_READ : GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                     nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        OVERLAPPED from{};
        if (locks) {
            ASSERT_TRUE(::LockFileEx(other, 0, 0, 1, 0, &from));
        }
        EXPECT_EQ(createErrorOf(listOf({"new"}), out), "Cannot create file " + out) << "locks: " << locks;
        ::CloseHandle(other);
        EXPECT_EQ(readBytes(out), "old");
        EXPECT_EQ(folder.entries().size(), 2u);
    }
    saveLineFile(listOf({"new"}), out);
    EXPECT_EQ(readBytes(folder.file("second.clean")), "new\r\n");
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

TEST(WindowsSave, AProgramKilledMidSaveLeavesTheOldFileAndNoTemporary) {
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

// What a program killed just before its rename leaves is removed by the
// next save in that folder; a temporary another save has open, a folder,
// and every other name, earlier releases' shape included, stay.
TEST(WindowsSave, OnlyOurOwnLeftoverTemporariesAreRemovedByTheNextSave) {
    TempFolder folder;
    const std::string left = ".orbelin-k3v9q0xz7m2w4h8p";
    const std::string inUse = ".orbelin-a1b2c3d4e5f6g7h8";
    const Lines kept{".orbelin-abcdefgh", ".orbelin-notes-2024-01-draft", ".orbelin-ZZZZZZZZZZZZZZZZ",
                     ".orbelin-k3v9q0xz7m2w4h8pq", ".orbelin-k3v9q0xz7m2w4h8-"};
    for (const std::string& name : kept) writeBytes(folder.file(name), "a user's file");
    writeBytes(folder.file(left), "a killed save's bytes");
    ASSERT_TRUE(::SetFileAttributesW(longPath(folder.file(left)).c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(::CreateDirectoryW(longPath(folder.file(".orbelin-f0f0f0f0f0f0f0f0")).c_str(), nullptr));
    writeBytes(folder.file(inUse), "another save's bytes");
    HANDLE other = ::CreateFileW(longPath(folder.file(inUse)).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    saveLineFile(listOf({"new"}), folder.file("film.sub.clean"));
    ::CloseHandle(other);
    Lines expected = kept;
    expected.insert(expected.end(), {inUse, ".orbelin-f0f0f0f0f0f0f0f0", "film.sub.clean"});
    std::sort(expected.begin(), expected.end());
    Lines entries = folder.entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, expected);
    for (const std::string& name : kept) EXPECT_EQ(readBytes(folder.file(name)), "a user's file");
}

// Another program saves over and over and is killed at a random moment,
// again and again, while a poller reads the output: its name always holds
// the old file or the new one, whole, and a kill leaves at most one of our
// temporaries, which the next save removes.
TEST(WindowsSave, AProgramKilledAtAnyMomentOfItsSavesLeavesTheOldOrTheNewOutputUnderItsName) {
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
    int leftovers = 0;
    for (int round = 0; round < 20; ++round) {
        SaveInAnotherProcess saver(out, true);
        ASSERT_TRUE(saver.waitUntilWriting());
        ::Sleep(random() % 300);
        saver.kill();
        const std::string now = readSharingAll(out);
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.substr(0, 20);
        Lines others = folder.entries();
        others.erase(std::remove(others.begin(), others.end(), "film.sub.clean"), others.end());
        EXPECT_LE(others.size(), 1u) << "round " << round;
        for (const std::string& name : others) EXPECT_TRUE(isOurTemporary(name)) << name;
        leftovers += static_cast<int>(others.size());
    }
    stop = true;
    poller.join();
    EXPECT_EQ(missing, 0) << "of " << polls << " polls";
    EXPECT_EQ(mixed, 0) << "of " << polls << " polls, the first: " << firstMixed;
    EXPECT_GE(changes, 20) << "too few saves seen to tell";
    saveLineFile(listOf({"last"}), out);
    EXPECT_EQ(readBytes(out), "last\r\n");
    EXPECT_EQ(folder.entries(), (Lines{"film.sub.clean"})) << leftovers << " left by kills";
}

TEST(WindowsSave, AUtf16FileWithItsMarkRoundTripsUnderAUnicodeName) {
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
