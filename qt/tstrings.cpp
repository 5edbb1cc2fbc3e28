/*
 * Decodes list lines for display and encodes Qt paths into the bytes file calls take.
 */
#include "tstrings.hpp"

#include <QFile>

#include "line_text.hpp"

namespace widgets {

std::string nativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString TStrings::displayText(std::size_t i) const { return widgets::displayText(at(i), lines().encoding()); }

}  // namespace widgets
