#pragma once
// The lines of a list control, shown as Qt text.
#include <QString>
#include <string>

#include "line_items.hpp"

namespace widgets {

class TEdit;

class TStrings : public LineItems {
public:
    using LineItems::LineItems;

    // A line as shown: decoded from the file's encoding.
    [[nodiscard]] QString displayText(std::size_t i) const;

    using LineItems::add;
    // Appends the line editor's text, sharing its source list's bytes.
    void add(const TEdit& editor);
};

// Paths go to the file system as the platform encodes file names.
std::string nativePath(const QString& path);

}  // namespace widgets
