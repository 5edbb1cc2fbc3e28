/*
 * Answers a screen reader's questions about a control by turning IAccessible calls into calls on
 * the control's AccessibleSource. AccessibleObject makes one COM object at the first request,
 * keeps a reference to it and hands it out in reply to WM_GETOBJECT. Clients count their own
 * references, so the object may outlive the control; methods that need the source therefore check
 * it for null first. Child ids run from 1 to childCount(), with CHILDID_SELF (0) for the control
 * itself.
 */
#include "accessible.hpp"

#include <new>

#include "system_dll.hpp"

namespace widgets {

namespace {

// Takes VT_I4 only. On false `child` stays unset, so callers must test the result before reading
// it.
bool isChildVariant(const VARIANT& v, long& child) {
    if (v.vt != VT_I4) return false;
    child = v.lVal;
    return true;
}

// The length is passed along, so embedded nulls survive. Null means the allocation failed, which
// text() reports.
BSTR toBstr(const std::wstring& s) { return SysAllocStringLen(s.data(), UINT(s.size())); }

class Accessible final : public IAccessible {
public:
    explicit Accessible(const AccessibleSource* source) : source_(source) {}
    void disconnect() { source_ = nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all
        // three ids.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIidAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // Kept in a local because refs_ is gone once the object has deleted itself.
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) delete this;
        return ULONG(left);
    }

    // IDispatch: clients use the IAccessible methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        if (!source_) return CO_E_OBJNOTCONNECTED;
        // The parent is the system's object for this same window as a whole, not one for the
        // parent window.
        return system_dll::accessibleObjectFromWindow(source_->accessibleWindow(), DWORD(OBJID_WINDOW), IID_IDispatch,
                                                      reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        if (!source_) return CO_E_OBJNOTCONNECTED;
        *count = source_->childCount();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
        // Children are simple elements, not objects of their own.
        if (child) *child = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT v, BSTR* name) override {
        return text(v, name, [](const AccessibleSource& s, long c) { return s.name(c); });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT v, BSTR* value) override {
        return text(v, value, [](const AccessibleSource& s, long c) { return s.value(c); });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* d) override { return none(d); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT v, VARIANT* role) override {
        long child;
        if (!role) return E_POINTER;
        VariantInit(role);
        if (!source_) return CO_E_OBJNOTCONNECTED;
        if (!isChildVariant(v, child) || !valid(child)) return E_INVALIDARG;
        role->vt = VT_I4;
        role->lVal = source_->role(child);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT v, VARIANT* state) override {
        long child;
        if (!state) return E_POINTER;
        VariantInit(state);
        if (!source_) return CO_E_OBJNOTCONNECTED;
        if (!isChildVariant(v, child) || !valid(child)) return E_INVALIDARG;
        state->vt = VT_I4;
        state->lVal = source_->state(child);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* h) override { return none(h); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* k) override { return none(k); }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        return childOrEmpty(focus, source_ ? source_->focusedChild() : -1);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        const long selected = source_ ? source_->selectedChild() : -1;
        // The control is not reported as its own selection: 0 becomes -1, which gives an empty
        // answer.
        return childOrEmpty(selection, selected == CHILDID_SELF ? -1 : selected);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR* a) override { return none(a); }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT v) override {
        long child;
        if (!x || !y || !w || !h) return E_POINTER;
        *x = *y = *w = *h = 0;
        if (!source_) return CO_E_OBJNOTCONNECTED;
        if (!isChildVariant(v, child) || !valid(child)) return E_INVALIDARG;
        RECT r;
        // Without a place the outputs keep the zeros set above. Otherwise edges become sizes: left
        // 100 and right 150 give x 100, width 50.
        if (!source_->location(child, r)) return S_FALSE;
        *x = r.left;
        *y = r.top;
        *w = r.right - r.left;
        *h = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
        if (end) VariantInit(end);
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        if (!hit) return E_POINTER;
        VariantInit(hit);
        if (!source_) return CO_E_OBJNOTCONNECTED;
        RECT r;
        GetWindowRect(source_->accessibleWindow(), &r);
        const POINT p{x, y};
        // PtInRect leaves out the right and bottom edges: in a window from x 100 to 150, 149 can
        // hit but 150 misses.
        if (!PtInRect(&r, p)) return S_FALSE;
        hit->vt = VT_I4;
        hit->lVal = source_->childAt(p);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // With childCount() 3, ids 0 to 3 pass while -1 and 4 fail. It reads source_, so callers check
    // that for null first.
    bool valid(long child) const { return child == CHILDID_SELF || (child >= 1 && child <= source_->childCount()); }

    // Shared by name and value. `out` is nulled before the checks that can fail, so an error
    // leaves no stray pointer behind; an empty string is answered with null and S_FALSE, not with
    // an empty BSTR.
    template <class Get>
    HRESULT text(VARIANT v, BSTR* out, Get get) {
        long child;
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!source_) return CO_E_OBJNOTCONNECTED;
        if (!isChildVariant(v, child) || !valid(child)) return E_INVALIDARG;
        const std::wstring s = get(*source_, child);
        if (s.empty()) return S_FALSE;
        *out = toBstr(s);
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    static HRESULT none(BSTR* out) {
        if (out) *out = nullptr;
        return S_FALSE;
    }
    // A negative child means none and gives VT_EMPTY with S_FALSE; 0 is a real answer, the control
    // itself.
    static HRESULT childOrEmpty(VARIANT* out, long child) {
        if (!out) return E_POINTER;
        VariantInit(out);
        if (child < 0) return S_FALSE;
        out->vt = VT_I4;
        out->lVal = child;
        return S_OK;
    }

    const AccessibleSource* source_;
    // Starts at 1 for the reference AccessibleObject holds until its disconnect().
    LONG refs_ = 1;
};

}  // namespace

// By default only the control as a whole has a place, its window's rectangle. A source whose
// children are on screen must override this, or accLocation answers S_FALSE for them.
bool AccessibleSource::location(long child, RECT& where) const {
    if (child != CHILDID_SELF) return false;
    return GetWindowRect(accessibleWindow(), &where) != FALSE;
}

LRESULT AccessibleObject::answer(WPARAM wParam) {
    if (!object_) object_ = new (std::nothrow) Accessible(&source_);
    if (!object_) return 0;
    return system_dll::lresultFromObject(kIidAccessible, wParam, object_);
}

void AccessibleObject::disconnect() {
    if (!object_) return;
    // The source is cleared before Release() because a client's reference may keep the object
    // alive, and its later calls must find no source. Nulling object_ then makes a second
    // disconnect(), such as the destructor's, do nothing.
    static_cast<Accessible*>(object_)->disconnect();
    object_->Release();
    object_ = nullptr;
}

void AccessibleObject::notify(HWND window, DWORD event, long child) {
    // OBJID_CLIENT is the id asksForClient() accepts, so a client following up the event asks for
    // this control's object.
    NotifyWinEvent(event, window, OBJID_CLIENT, child);
}

}  // namespace widgets
