#pragma once
// Failure points of a save: while armed, the C library's file-system calls
// made by the core (wrapped at link time, `-Wl,--wrap=<call>`, in the one
// test program that links failing_calls.cpp) are counted, and the Nth fails
// as a disk, a kernel or another user could make it fail. Disarmed, every
// call is the C library's own.
#include <map>
#include <string>

namespace orbelin::failpoints {

enum class Failure {
    Io,            // EIO
    NoSpace,       // ENOSPC
    Interrupted,   // EINTR
    WouldBlock,    // EAGAIN (EWOULDBLOCK): a lock or a lease held by another
    NotPermitted,  // EPERM
    Short,         // a transfer (read, write, copy, allocation) does half and stops there
};

const char* nameOf(Failure failure);

// What an armed run saw.
struct Run {
    long calls = 0;      // every wrapped call
    long transfers = 0;  // of them, those that move at least two bytes (the points of Failure::Short)
    bool injected = false;
    std::string failedCall;  // the call that was made to fail
    // A rename or link onto the watched name succeeded before the failure:
    // the output already held the new content when it came.
    bool committedFirst = false;
    // A file of the watched name was opened for writing: a save must only
    // ever write a new file of its own.
    bool openedOutputForWriting = false;
    std::map<std::string, long> callsByName;
};

// Counts calls from now on and makes the `nth` point of `failure` fail
// (0: none fails); a rename or link onto `outputName`, in any folder, is
// the save's commit.
void arm(Failure failure, long nth, const std::string& outputName);
// Stops counting; what was seen since arm().
Run disarm();

}  // namespace orbelin::failpoints
