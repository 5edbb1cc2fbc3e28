/*
 * Builds the error box's text from a message or a caught exception.
 */
#include "error_box.hpp"

#include "components.hpp"

namespace components {

std::string errorBoxText(std::string_view message) {
    std::string text(message);
    // Where char is signed, a byte past 0x7F would compare as negative without the cast and get no
    // period.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

std::optional<std::string> errorBoxText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return std::nullopt;
    } catch (const std::exception& e) {
        return errorBoxText(e.what());
    } catch (...) {
        return errorBoxText("Unknown error");
    }
}

}  // namespace components
