// The system DLLs the layer reaches through delay loads: each comes from
// System32 once called, and the common controls are still the version 6
// that the manifest asks for.
#include <gtest/gtest.h>

#include <string>

#include "win32.hpp"

#include <commdlg.h>
#include <shlwapi.h>

namespace {

std::wstring folderOf(HMODULE module) {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(module, path.data(), DWORD(path.size())));
    return path.substr(0, path.find_last_of(L'\\'));
}

std::wstring system32() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetSystemDirectoryW(path.data(), MAX_PATH));
    return path;
}

std::wstring lower(std::wstring text) {
    CharLowerBuffW(text.data(), DWORD(text.size()));
    return text;
}

}  // namespace

TEST(SystemDlls, DelayLoadedOnesComeFromSystem32) {
    // One call into each, so that each is loaded by now.
    EXPECT_NE(GetSystemMetrics(SM_CXSCREEN), 0);                    // user32
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);                // gdi32
    EXPECT_EQ(CommDlgExtendedError(), 0u);                          // comdlg32
    SysFreeString(nullptr);                                         // oleaut32
    for (const wchar_t* dll : {L"user32.dll", L"gdi32.dll", L"comdlg32.dll", L"oleaut32.dll"}) {
        const HMODULE module = GetModuleHandleW(dll);
        ASSERT_NE(module, nullptr) << dll;
        EXPECT_EQ(lower(folderOf(module)), lower(system32())) << dll;
    }
}

TEST(SystemDlls, CommonControlsAreTheManifestsVersionSix) {
    // Loaded by the test's start (InitCommonControlsEx). The version the
    // manifest asks for lives in its own side-by-side folder; System32's
    // comctl32.dll is version 5, without the current look. (Wine's copies
    // both report 5 to DllGetVersion, so the folder is what tells them apart.)
    const HMODULE comctl32 = GetModuleHandleW(L"comctl32.dll");
    ASSERT_NE(comctl32, nullptr);
    const std::wstring folder = lower(folderOf(comctl32));
    EXPECT_NE(folder.find(L"\\winsxs\\"), std::wstring::npos) << folder;
    EXPECT_NE(folder.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::wstring::npos) << folder;
}
