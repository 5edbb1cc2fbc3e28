#pragma once
// An event of a component, such as a button's click: the form sets a handler,
// the component calls it as an event handler. Whatever the handler throws
// stops at the call, so no exception travels through the platform's own
// event machinery (a Qt signal, a window procedure).
#include <exception>
#include <functional>
#include <utility>

namespace components {

// Reports an exception that escaped an event handler in the standard error
// box (EAbort silently); the program goes on. Each front end's application
// defines it.
void reportHandlerError(std::exception_ptr error);

// Runs `handler` as an event handler: whatever it throws is reported and
// stops here. Returns false if it threw.
template <class Handler>
bool dispatchEvent(Handler&& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        reportHandlerError(std::current_exception());
        return false;
    }
}

// `Sender` is what every component of the front end is (its TObject).
template <class Sender>
class NotifyEvent {
public:
    using Handler = std::function<void(Sender* sender)>;

    NotifyEvent& operator=(Handler handler) {
        handler_ = std::move(handler);
        return *this;
    }
    [[nodiscard]] explicit operator bool() const noexcept { return static_cast<bool>(handler_); }

    // Calls the handler, if one is set, as an event handler. False if it threw.
    bool operator()(Sender* sender) const {
        if (!handler_) return true;
        return dispatchEvent([&] { handler_(sender); });
    }

private:
    Handler handler_;
};

}  // namespace components
