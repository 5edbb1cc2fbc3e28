#pragma once
// What the form (app/torbl.cpp) needs of each component, stated once for
// both front ends. Each component's header checks its class against it, so
// a component that drifts from the other platform's fails to compile in its
// own folder, not in the form.
// `Sender` is the front end's TObject.
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include "event_handlers.hpp"
#include "line_edit.hpp"
#include "line_items.hpp"

namespace components {

// An event the form sets a handler on and may fire itself.
template <class Event, class Sender>
concept EventOf = std::same_as<Event, NotifyEvent<Sender>>;

// The lines a component holds: the shared LineItems, however shown.
template <class Items>
concept LineItemsLike = std::derived_from<std::remove_cvref_t<Items>, LineItems>;

template <class T, class Sender>
concept FormLike = requires(T& form, const std::string& caption) {
    requires EventOf<decltype(T::onClose), Sender>;
    form.setCaption(caption);
    form.setLeft(0);
    form.setTop(0);
    form.setOuterWidth(0);
    form.setOuterHeight(0);
    form.repaint();
};

template <class T, class Sender>
concept ButtonLike = requires(T& button, const T& shown) {
    requires EventOf<decltype(T::onClick), Sender>;
    button.setEnabled(false);
    { shown.isEnabled() } -> std::convertible_to<bool>;
};

// A find dialog is the form's marker: its text as the line's bytes, and
// the event the form fires for every line.
template <class T, class Sender>
concept FindDialogLike = requires(const T& dialog) {
    requires EventOf<decltype(T::onFind), Sender>;
    { dialog.findBytes() } -> std::convertible_to<std::string_view>;
};

// The editor takes the form's lines as a list control's items hand them out.
template <class T>
concept LineEditLike = std::derived_from<T, LineEdit> &&
    requires(T& editor, const LineItems& items) { editor.setText(items[0]); };

template <class T>
concept OpenDialogLike = requires(T& dialog, const T& chosen) {
    { dialog.execute() } -> std::same_as<bool>;
    { chosen.fileName() } -> std::convertible_to<std::string>;
};

template <class T>
concept ListBoxLike = requires(T& list, const T& shown) {
    { list.items() } -> LineItemsLike;
    { shown.items() } -> LineItemsLike;
    list.setAlign(T::alClient);
    list.show();
};

template <class T>
concept GaugeLike = requires(T& gauge) {
    gauge.setMaxValue(0);
    gauge.setProgress(0);
};

}  // namespace components
