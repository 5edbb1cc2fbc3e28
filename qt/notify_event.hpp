#pragma once
// An event of a component, such as a button's click: the form sets a handler,
// the component calls it. Not a Qt signal: an exception must not travel
// through a signal's emission, so each call has its own try/catch.
#include <QObject>
#include <functional>
#include <utility>

#include "application.hpp"

namespace widgets {

// Whatever sends an event.
using TObject = QObject;

class TNotifyEvent {
public:
    using Handler = std::function<void(TObject* sender)>;

    TNotifyEvent& operator=(Handler handler) {
        handler_ = std::move(handler);
        return *this;
    }
    [[nodiscard]] explicit operator bool() const noexcept { return static_cast<bool>(handler_); }

    // Calls the handler, if one is set, as an event handler: what it throws
    // stops here and is shown in the standard error box (EAbort silently).
    // Returns false if it threw.
    bool operator()(TObject* sender) const {
        if (!handler_) return true;
        return dispatchEvent([&] { handler_(sender); });
    }

private:
    Handler handler_;
};

}  // namespace widgets
