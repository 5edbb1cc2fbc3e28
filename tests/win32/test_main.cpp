// The Windows front end's in-process tests: the real form and its system
// dialogs, answered from inside the process.
#include <gtest/gtest.h>

#include <cstdio>

#include "win32.hpp"

#include <commctrl.h>
#include <ole2.h>

int main(int argc, char** argv) {
    // Under Wine the output is a pipe: unbuffered, so a crash loses none of it.
    setvbuf(stdout, nullptr, _IONBF, 0);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    OleInitialize(nullptr);  // the accessible objects are COM objects
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    OleUninitialize();
    return result;
}
