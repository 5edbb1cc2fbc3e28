#pragma once
// An event of a component, such as a button's click: the form sets a handler,
// the component calls it as an event handler, so nothing a handler throws
// travels through the system's window procedures.
#include <functional>
#include <utility>

#include "application.hpp"

namespace widgets {

// What every component is, so a handler can be told who sent the event.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

class TNotifyEvent {
public:
    using Handler = std::function<void(TObject* sender)>;

    TNotifyEvent& operator=(Handler handler) {
        handler_ = std::move(handler);
        return *this;
    }
    [[nodiscard]] explicit operator bool() const noexcept { return static_cast<bool>(handler_); }

    // Calls the handler, if one is set: what it throws stops here and is
    // shown in the standard error box (EAbort silently). False if it threw.
    bool operator()(TObject* sender) const {
        if (!handler_) return true;
        return dispatchEvent([&] { handler_(sender); });
    }

private:
    Handler handler_;
};

}  // namespace widgets
