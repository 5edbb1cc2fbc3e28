#pragma once
// The lines of a list control, shown as Qt text.
#include <QString>
#include <string>

#include "components/line_items.hpp"

namespace widgets {

class TStrings : public components::LineItems {
public:
    using LineItems::LineItems;

    // A line as shown: decoded from the file's encoding.
    [[nodiscard]] QString displayText(std::size_t i) const;
};

// Paths go to the file system as the platform encodes file names.
std::string nativePath(const QString& path);

}  // namespace widgets
