#pragma once
// Taking a file's lock without waiting for another program for long.
#include <chrono>

namespace orbelin::locks {

// How long a save waits for a lock another program holds on its output
// (another save of it, or `flock -s` of a user who may only read it) before
// it gives up: short enough that the window never seems frozen.
inline constexpr std::chrono::milliseconds kLongestWait{2000};

// Takes the exclusive lock (flock) of the open file `fd`, trying again every
// few milliseconds for at most `most`. Signals are not held meanwhile. False
// if another holder kept it all that time; true also where the file system
// has no such locks.
bool lockWithin(int fd, std::chrono::milliseconds most);

}  // namespace orbelin::locks
