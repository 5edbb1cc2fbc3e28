#pragma once
// The lines of a list control, shown as UTF-16 text.
#include <string>

#include "components/line_items.hpp"

namespace widgets {

class TStrings : public components::LineItems {
public:
    using LineItems::LineItems;

    // A line as shown (UTF-16).
    [[nodiscard]] std::wstring displayText(std::size_t i) const;
};

}  // namespace widgets
