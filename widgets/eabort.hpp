#pragma once
#include <exception>

namespace widgets {

// Ends the current operation without any report: the application's error
// handling swallows it silently. A close handler raises it to refuse a close.
struct EAbort : std::exception {
    const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace widgets
