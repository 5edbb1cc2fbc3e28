#pragma once
// Waiting briefly for another program to let go of the output. A virus
// scanner, an indexer or a previewer opens a file it has just seen appear
// or change, often without letting it be replaced, and closes it again
// within a fraction of a second; refusing the save at its first sharing
// violation would fail saves the user could not explain.

namespace orbelin::system {

// How long a save's rename waits for another program's handle, and how
// often it tries again: two seconds outlast scanners and indexers with room
// to spare, and refuse a file held for good before the user wonders
// whether the window hangs.
inline constexpr unsigned long kHeldFileWaitMs = 2000;
inline constexpr unsigned long kHeldFileLookEveryMs = 20;

}  // namespace orbelin::system
