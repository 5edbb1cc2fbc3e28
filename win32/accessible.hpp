#pragma once
// What a screen reader is told about a control we draw ourselves: an
// IAccessible object answered through WM_GETOBJECT. The control describes
// itself through AccessibleSource; the object holds no state of its own and
// tells clients that it is gone once its control is.
#include <string>

#include "win32.hpp"

#include <oleacc.h>

namespace widgets {

// IAccessible's interface id, spelled out: MinGW's oleacc import library
// resolves IID_IAccessible to a code thunk in a static link.
inline constexpr IID kIidAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

class AccessibleSource {
public:
    virtual ~AccessibleSource() = default;
    [[nodiscard]] virtual HWND accessibleWindow() const = 0;
    [[nodiscard]] virtual long role(long child) const = 0;
    [[nodiscard]] virtual long childCount() const { return 0; }
    [[nodiscard]] virtual std::wstring name(long child) const = 0;
    [[nodiscard]] virtual std::wstring value(long /*child*/) const { return {}; }
    // STATE_SYSTEM_* flags.
    [[nodiscard]] virtual long state(long child) const = 0;
    // In screen pixels; false if the child has no place on screen.
    [[nodiscard]] virtual bool location(long child, RECT& where) const;
    // The focused child (CHILDID_SELF for the control itself), or -1 if the
    // focus is elsewhere.
    [[nodiscard]] virtual long focusedChild() const { return -1; }
    // The selected child, or -1 for none.
    [[nodiscard]] virtual long selectedChild() const { return -1; }
    [[nodiscard]] virtual long childAt(POINT /*screen*/) const { return CHILDID_SELF; }
};

// The object for `source`, created on first use. Answer WM_GETOBJECT with
// answer(); call disconnect() before the source goes.
class AccessibleObject {
public:
    explicit AccessibleObject(const AccessibleSource& source) : source_(source) {}
    ~AccessibleObject() { disconnect(); }
    AccessibleObject(const AccessibleObject&) = delete;
    AccessibleObject& operator=(const AccessibleObject&) = delete;

    // WM_GETOBJECT asks for this object when it names the client area;
    // other requests go to the window's default handling.
    [[nodiscard]] static bool asksForClient(LPARAM lParam) {
        return static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT);
    }
    [[nodiscard]] LRESULT answer(WPARAM wParam);
    void disconnect();

    // Raises a WinEvent (EVENT_OBJECT_*) about `child` of the control.
    static void notify(HWND window, DWORD event, long child);

private:
    const AccessibleSource& source_;
    IAccessible* object_ = nullptr;
};

}  // namespace widgets
