#pragma once
// Whether the program can reach an X server at all, asked before Qt is
// started: Qt aborts when it cannot reach the one it is told to use.

namespace widgets::x11 {

// True when the X display that DISPLAY names accepts a connection.
bool displayOpens();

}  // namespace widgets::x11
