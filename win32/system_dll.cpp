/*
 * Loads DLLs by name from System32 and forwards two calls to oleacc through pointers looked up at
 * run time. Each forwarder keeps the answer of its first lookup in a static, so a failed one is
 * not tried again.
 */
#include "system_dll.hpp"

#include <string>

namespace widgets::system_dll {

namespace {

HMODULE oleacc() {
    // Not freed, as the kept function pointers lead into it.
    static const HMODULE module = loadFromSystem32("oleacc.dll");
    return module;
}

template <typename Function>
Function* oleaccFunction(const char* name) {
    const HMODULE module = oleacc();
    if (module == nullptr) return nullptr;
    // Through void*: FARPROC's own type says nothing about the real one.
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

void searchSystem32Only() { ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); }

HMODULE loadFromSystem32(const char* name) {
    const std::wstring wide(name, name + std::char_traits<char>::length(name));  // DLL names are ASCII
    return ::LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

LRESULT lresultFromObject(REFIID iid, WPARAM wParam, LPUNKNOWN object) {
    // decltype takes only the type, so this line needs no import of oleacc.
    static auto* const function = oleaccFunction<decltype(::LresultFromObject)>("LresultFromObject");
    return function == nullptr ? 0 : function(iid, wParam, object);
}

HRESULT accessibleObjectFromWindow(HWND window, DWORD objectId, REFIID iid, void** object) {
    static auto* const function = oleaccFunction<decltype(::AccessibleObjectFromWindow)>("AccessibleObjectFromWindow");
    // The caller finds null in *object after this failure, not an old pointer.
    if (function == nullptr) {
        *object = nullptr;
        return E_NOTIMPL;
    }
    return function(window, objectId, iid, object);
}

}  // namespace widgets::system_dll
