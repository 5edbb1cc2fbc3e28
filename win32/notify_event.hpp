#pragma once
// An event of a component, such as a button's click (the shared
// components::NotifyEvent), so nothing a handler throws travels through the
// system's window procedures.
#include "components/event_handlers.hpp"

namespace widgets {

// What every component is, so a handler can be told who sent the event.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = components::NotifyEvent<TObject>;

}  // namespace widgets
