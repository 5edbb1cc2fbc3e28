#pragma once
// A form shown for a test, with the recorded dialogs emptied first and the
// form gone, its messages handled, after.
#include <gtest/gtest.h>

#include <memory>

#include "recorded_dialogs.hpp"
#include "test_support.hpp"
#include "torbl.hpp"

namespace testing_windows {

struct ShownForm : ::testing::Test {
    void SetUp() override {
        widgets::RecordedDialogs::takeMessageBoxes();
        widgets::RecordedDialogs::takeOpenFiles();
        form = std::make_unique<TORBL>();
        form->show();
        pump();
    }
    void TearDown() override {
        form.reset();
        pump();
    }
    // Presses Start; then the program waits for input again, as after a user's press.
    void pressStart() {
        SendMessageW(form->v->handle(), BM_CLICK, 0, 0);
        pump();
    }

    TempDir dir;
    std::unique_ptr<TORBL> form;
};

}  // namespace testing_windows
