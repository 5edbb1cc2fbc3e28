// A stand-in for a system DLL such as an attacker would leave beside
// orbelin.exe, built once under each name planted (OLEACC.dll, version.dll,
// uxtheme.dll): the moment it is loaded it creates a file named as itself
// in the folder ORBELIN_PLANTED_MARKERS names, and it exports what its
// callers here use, so that loading it is all it takes to be seen.
#include <windows.h>

#include <string>

namespace {

std::wstring environment(const wchar_t* name) {
    std::wstring value(32768, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name, value.data(), DWORD(value.size()));
    value.resize(length < value.size() ? length : 0);
    return value;
}

std::wstring fileNameOf(HINSTANCE module) {
    std::wstring path(32768, L'\0');
    path.resize(::GetModuleFileNameW(module, path.data(), DWORD(path.size())));
    return path.substr(path.find_last_of(L"\\/") + 1);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    const std::wstring folder = environment(L"ORBELIN_PLANTED_MARKERS");
    if (folder.empty()) return TRUE;
    const std::wstring marker = folder + L"\\" + fileNameOf(instance);
    HANDLE file = ::CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    return TRUE;
}

// oleacc.dll's, which the program calls.
__declspec(dllexport) LRESULT WINAPI LresultFromObject(REFIID, WPARAM, LPUNKNOWN) { return 0; }
__declspec(dllexport) HRESULT WINAPI AccessibleObjectFromWindow(HWND, DWORD, REFIID, void**) { return E_FAIL; }
__declspec(dllexport) HRESULT WINAPI CreateStdAccessibleObject(HWND, LONG, REFIID, void**) { return E_FAIL; }
// version.dll's, which the delay-load check calls.
__declspec(dllexport) DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR, LPDWORD) { return 0; }

}
