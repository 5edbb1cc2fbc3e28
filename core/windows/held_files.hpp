#pragma once
// Waiting briefly for another program to let go of a file the save needs.
// A virus scanner, an indexer or a previewer opens a file it has just seen
// appear or change, often without letting it be deleted or written, and
// closes it again within a fraction of a second; refusing the save at its
// first sharing violation would fail saves the user could not explain.
#include <functional>

namespace orbelin::system {

// How long the rename of a save waits for another program's handle,
// and how often it looks again. Scanners and indexers let go within tens
// to hundreds of milliseconds: two seconds outlast them with room to
// spare, and refuse a file held for good before the user wonders whether
// the window hangs.
inline constexpr unsigned long kHeldFileWaitMs = 2000;
inline constexpr unsigned long kHeldFileLookEveryMs = 20;

enum class Attempt {
    Done,    // the step succeeded
    Held,    // another program holds the file: worth trying again
    Failed,  // any other failure: tried again, it would fail the same way
};

// Runs `attempt` until it is Done (true), Failed, or still Held once the
// wait is over (false, the thread's last error as the last attempt left it).
// The clock and the sleep are the system's (GetTickCount64, Sleep), which
// the failure tests replace. Only for steps that leave nothing changed when
// they fail, so that trying again is the same as trying once.
bool retryWhileHeld(const std::function<Attempt()>& attempt);

}  // namespace orbelin::system
