#pragma once
// Where the results list's keys take the selection, in both front ends: the
// system's list boxes differ (one, with nothing selected, spends the first
// key of any kind on selecting the row with the focus rectangle).
#include <algorithm>

namespace components {

enum class ListKey { Up, Down, PageUp, PageDown, Home, End };

// The row selected after `key` in a list of `count` rows, `wholeRows` of
// which show whole, from the selected row `from` (-1 for none: the keys
// then start before the first row, so Down, Up and Home all select it).
// A page is one row less than the rows in view, so one row stays in sight.
// -1 for an empty list.
[[nodiscard]] constexpr int rowAfterKey(ListKey key, int from, int count, int wholeRows) noexcept {
    if (count <= 0) return -1;
    const long long page = std::max(1, wholeRows - 1);
    long long to = 0;
    switch (key) {
    case ListKey::Up: to = from - 1LL; break;
    case ListKey::Down: to = from + 1LL; break;
    case ListKey::PageUp: to = from - page; break;
    case ListKey::PageDown: to = from + page; break;
    case ListKey::Home: to = 0; break;
    case ListKey::End: to = count - 1LL; break;
    }
    return int(std::clamp<long long>(to, 0, count - 1LL));
}

}  // namespace components
