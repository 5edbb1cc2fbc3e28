#pragma once
// An event of a component, such as a button's click (the shared
// components::NotifyEvent). Not a Qt signal: an exception must not travel
// through a signal's emission, so each call has its own try/catch.
#include <QObject>

#include "components/event_handlers.hpp"

namespace widgets {

// Whatever sends an event.
using TObject = QObject;

using TNotifyEvent = components::NotifyEvent<TObject>;

}  // namespace widgets
