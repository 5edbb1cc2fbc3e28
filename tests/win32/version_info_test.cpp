// The version information in orbelin.exe, read back as Explorer reads it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Widens character by character without decoding, which is right for ASCII text only.
std::wstring wide(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

// Loads the program's version block afresh for each test. VerQueryValueW hands out pointers into
// block_, so the block must not change while such a pointer is in use.
class VersionInfo : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring exe = wide(ORBELIN_EXE);
        DWORD ignored = 0;
        // The size is 0 when the file has no version information or cannot be read, which leaves
        // the block empty for the check below.
        block_.resize(::GetFileVersionInfoSizeW(exe.c_str(), &ignored));
        ASSERT_FALSE(block_.empty()) << "no version information in " << ORBELIN_EXE;
        ASSERT_TRUE(::GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(block_.size()), block_.data()));
    }

    std::wstring text(const wchar_t* name) {
        void* value = nullptr;
        UINT length = 0;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!::VerQueryValueW(block_.data(), path.c_str(), &value, &length) || length == 0) return L"<none>";
        return std::wstring(static_cast<const wchar_t*>(value));
    }

    std::vector<char> block_;
};

TEST_F(VersionInfo, NamesTheProgramItsVersionAndItsLicence) {
    const std::wstring version = wide(ORBELIN_VERSION);
    EXPECT_EQ(text(L"ProductName"), L"Orbelin");
    EXPECT_EQ(text(L"ProductVersion"), version);
    EXPECT_EQ(text(L"FileVersion"), version);
    EXPECT_EQ(text(L"OriginalFilename"), L"orbelin.exe");
    EXPECT_EQ(text(L"InternalName"), L"orbelin");
    // Task Manager shows this as the process name.
    EXPECT_EQ(text(L"FileDescription"), L"Orbelin");
    EXPECT_EQ(text(L"LegalCopyright"), L"Copyright (c) 2026 The Orbelin developers. MIT License.");
    EXPECT_EQ(text(L"CompanyName"), L"The Orbelin developers");
}

TEST_F(VersionInfo, TheNumericVersionIsTheSame) {
    void* value = nullptr;
    UINT length = 0;
    // The root path "\\" asks for the fixed numeric part rather than a named string.
    ASSERT_TRUE(::VerQueryValueW(block_.data(), L"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const DWORD major = ORBELIN_VERSION_MAJOR, minor = ORBELIN_VERSION_MINOR;
    const DWORD patch = ORBELIN_VERSION_PATCH, tweak = ORBELIN_VERSION_TWEAK;
    EXPECT_EQ(fixed->dwFileVersionMS, (major << 16) | minor);
    EXPECT_EQ(fixed->dwFileVersionLS, (patch << 16) | tweak);
    EXPECT_EQ(fixed->dwProductVersionMS, (major << 16) | minor);
    EXPECT_EQ(fixed->dwProductVersionLS, (patch << 16) | tweak);
    EXPECT_EQ(fixed->dwFileType, DWORD{VFT_APP});
}

// The manifest the system reads at start, from the program's resources.
std::string manifest() {
    const std::wstring exe = wide(ORBELIN_EXE);
    // Mapped as data, the program's code does not run and its imports are not loaded; its
    // resources can still be found.
    const HMODULE module = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return "<no program>";
    std::string text = "<no manifest>";
    // Resource id 1 is the one the system uses for a program's own manifest.
    if (const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */)) {
        const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(module, found)));
        // The length comes from the resource because its bytes need not end in a NUL, and the copy
        // must be made before FreeLibrary unmaps them.
        if (bytes != nullptr) text.assign(bytes, ::SizeofResource(module, found));
    }
    ::FreeLibrary(module);
    return text;
}

TEST(Manifest, NamesTheProgramAtItsVersion) {
    const std::string version = std::to_string(ORBELIN_VERSION_MAJOR) + "." + std::to_string(ORBELIN_VERSION_MINOR) +
                                "." + std::to_string(ORBELIN_VERSION_PATCH) + "." + std::to_string(ORBELIN_VERSION_TWEAK);
    EXPECT_NE(manifest().find("<assemblyIdentity type=\"win32\" name=\"Orbelin\" version=\"" + version + "\""),
              std::string::npos)
        << manifest();
}

TEST(Manifest, DeclaresWindows7To11AsSupported) {
    const std::string text = manifest();
    for (const char* id : {"35138b9a-5d96-4fbd-8e2d-a2440225f93a",    // Windows 7
                           "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",    // Windows 8
                           "1f676c76-80e1-4239-95bb-83d0f6d0da78",    // Windows 8.1
                           "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"}) {  // Windows 10 and 11
        // The braces and the self-closing tag are part of the match, so an id that merely appears
        // in a comment does not count.
        EXPECT_NE(text.find("<supportedOS Id=\"{" + std::string(id) + "}\"/>"), std::string::npos) << id;
    }
    EXPECT_NE(text.find("<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">"), std::string::npos);
}

}  // namespace
