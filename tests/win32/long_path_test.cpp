// Files deep in folders, chosen in the real open dialog: its buffer holds
// the longest path Windows allows, and where the dialog still cannot hand
// a name over, the error box says so and nothing else changes.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "application.hpp"
#include "form_fixture.hpp"
#include "program_caption.hpp"
#include "recorded_dialogs.hpp"
#include "test_support.hpp"
#include "topendialog.hpp"
#include "torbl.hpp"

#include <cderr.h>

using namespace testing_windows;

namespace {

struct LongPathForm : testing_windows::ShownForm {
    void TearDown() override {
        widgets::RecordedDialogs::failNextOpenWith = 0;
        widgets::RecordedDialogs::answerNextOpenWith.reset();
        widgets::RecordedDialogs::openBufferLimit = 0;
        ShownForm::TearDown();
    }
    // A folder in the test's folder whose full path has at least `length`
    // characters, made one folder at a time.
    std::wstring deepFolder(std::size_t length) const {
        std::wstring folder = dir.path();
        for (int i = 0; folder.size() < length; ++i) {
            folder += L"\\" + std::wstring(40, wchar_t(L'a' + i));
            CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
        }
        return folder;
    }

};

TEST_F(LongPathForm, DialogGetsTheLongestPathWindowsAllows) {
    {
        OpenDialogs dialogs({OpenAnswer{}});
        pressStart();
    }
    const auto requests = widgets::RecordedDialogs::takeOpenFiles();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].maxFile, 32767u);
}

TEST_F(LongPathForm, NameOfTheLongestPathIsHandedOver) {
    // 32,766 characters and the terminator fill the buffer; one more does not fit.
    const std::wstring longest = L"C:\\" + std::wstring(32766 - 3, L'a');
    widgets::RecordedDialogs::answerNextOpenWith = longest;
    {
        MessageBoxes boxes({Answer::Ok});
        pressStart();
        EXPECT_EQ(boxes.shown().size(), 1u) << "no such file: the load says so";
    }
    EXPECT_EQ(form->op->fileName(), utf8(longest));
    widgets::RecordedDialogs::answerNextOpenWith = longest + L"b";
    MessageBoxes boxes({Answer::Ok});
    pressStart();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, L"Cannot open file: its name is longer than the open dialog can hand over.");
    EXPECT_EQ(form->op->fileName(), utf8(longest)) << "the previous name stays";
}

// The dialog's answer as the system would give it (Wine's own dialog
// cannot take such a path; the window test walks into one on Windows'
// terms as far as Wine goes).
TEST_F(LongPathForm, FileOfAThreeHundredCharacterPathOpensAndSaves) {
    const std::wstring path = deepFolder(300) + L"\\film \u0219.sub";
    ASSERT_GT(path.size(), 300u);
    dir.write(path.substr(dir.path().size() + 1), "{1}{2}far away\r\n{3}{4}farther\r\n");
    MessageBoxes boxes({Answer::Yes});
    widgets::RecordedDialogs::answerNextOpenWith = path;
    pressStart();
    for (const auto& box : boxes.shown()) ADD_FAILURE() << "a box during the run: " << utf8(box.text);
    EXPECT_EQ(form->op->fileName(), utf8(path));
    ASSERT_EQ(form->m2->items().count(), 2u);
    EXPECT_EQ(form->m2->items()[1], "farther");
    EXPECT_EQ(form->caption(), "film \xC8\x99.sub - " ORBELIN_CAPTION);
    SendMessageW(form->handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    pump();
    EXPECT_TRUE(isClosed(form->handle()));
    EXPECT_EQ(readFile(path + L".clean"), "far away\r\nfarther\r\n");
}

TEST_F(LongPathForm, LongNameTypedWithoutExtensionFindsTheFile) {
    const std::wstring stem = deepFolder(300) + L"\\film";
    dir.write(stem.substr(dir.path().size() + 1) + L".sub", "{1}{2}found\r\n");
    MessageBoxes boxes;
    widgets::RecordedDialogs::answerNextOpenWith = stem;
    pressStart();
    EXPECT_TRUE(boxes.shown().empty()) << (boxes.shown().empty() ? "" : utf8(boxes.shown()[0].text));
    EXPECT_EQ(form->op->fileName(), utf8(stem + L".sub"));
    ASSERT_EQ(form->m2->items().count(), 1u);
}

// Each reason the system gives, in the error box under the application's
// title with the stop icon; the form stays as it was, Start enabled and
// the previous name kept.
struct FailureCase {
    DWORD failure;
    const wchar_t* text;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << "0x" << std::hex << c.failure; }

class DialogFailures : public LongPathForm, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DialogFailures, AreShownInTheErrorBox) {
    form->op->setFileName("C:\\before.sub");
    widgets::RecordedDialogs::failNextOpenWith = GetParam().failure;
    MessageBoxes boxes({Answer::Ok});
    pressStart();
    pump();
    ASSERT_EQ(boxes.shown().size(), 1u) << "the failure went unreported";
    EXPECT_EQ(boxes.shown()[0].text, GetParam().text);
    EXPECT_EQ(boxes.shown()[0].caption, titleOfThisProgram());
    const auto records = widgets::RecordedDialogs::takeMessageBoxes();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].flags, UINT(MB_ICONSTOP | MB_OK));
    EXPECT_TRUE(form->v->isEnabled());
    EXPECT_EQ(form->op->fileName(), "C:\\before.sub");
    EXPECT_EQ(form->m1->items().count(), 0u);
    EXPECT_EQ(form->caption(), ORBELIN_CAPTION);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, DialogFailures,
    ::testing::Values(
        FailureCase{FNERR_BUFFERTOOSMALL, L"Cannot open file: its name is longer than the open dialog can hand over."},
        FailureCase{FNERR_INVALIDFILENAME, L"Cannot open file: the name given is not a valid file name."},
        FailureCase{CDERR_MEMALLOCFAILURE, L"Cannot open file: the open dialog failed with error 0x0009."}));

// The system's own dialog, given less room than the name chosen, fails for
// real; the program reads the reason from the system.
TEST_F(LongPathForm, NameLongerThanTheDialogsBufferIsReported) {
    const std::wstring path = dir.write(L"a name longer than forty characters.sub", "{1}{2}x\r\n");
    ASSERT_GT(path.size(), 40u);
    widgets::RecordedDialogs::openBufferLimit = 40;
    MessageBoxes boxes({Answer::Ok});
    {
        OpenDialogs dialogs({{path}});
        pressStart();
        ASSERT_EQ(dialogs.shown().size(), 1u);
    }
    ASSERT_EQ(boxes.shown().size(), 1u) << "the dialog's failure went unreported";
    EXPECT_EQ(boxes.shown()[0].text, L"Cannot open file: its name is longer than the open dialog can hand over.");
    EXPECT_TRUE(form->v->isEnabled());
    EXPECT_EQ(form->m1->items().count(), 0u);
}

}  // namespace
