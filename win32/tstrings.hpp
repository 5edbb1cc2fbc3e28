#pragma once
// The lines of a list control, shown as UTF-16 text.
#include <string>

#include "line_items.hpp"

namespace widgets {

class TEdit;

class TStrings : public LineItems {
public:
    using LineItems::LineItems;

    // A line as shown (UTF-16).
    [[nodiscard]] std::wstring displayText(std::size_t i) const;

    using LineItems::add;
    // Appends the line editor's text, sharing its source list's bytes.
    void add(const TEdit& editor);
};

}  // namespace widgets
