#pragma once
// A table row that expects one thing on POSIX systems and another on
// Windows picks the one for the build it runs in.

namespace orbelin::testing {

template <class T>
const T& onThisPlatform(const T& posix, const T& windows) {
#ifdef _WIN32
    (void)posix;
    return windows;
#else
    (void)windows;
    return posix;
#endif
}

}  // namespace orbelin::testing
