#include "tstrings.hpp"

#include "tedit.hpp"
#include "text.hpp"

namespace widgets {

std::wstring TStrings::displayText(std::size_t i) const { return widgets::displayText(at(i), lines().encoding()); }

void TStrings::add(const TEdit& editor) { addEdited(editor.editor(), editor.source()); }

}  // namespace widgets
