#pragma once
// Win32 calls that fail on request, for the tests that make each call of a
// save fail in turn. failing_calls.cpp is linked into those tests only,
// with the linker redirecting the core's imports of the calls in
// failing_calls_list.hpp to it; outside startCounting()..stopCounting()
// every call goes straight to the system.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace orbelin::testing {

enum class Failure {
    AccessDenied,      // ERROR_ACCESS_DENIED
    SharingViolation,  // ERROR_SHARING_VIOLATION
    DiskFull,          // ERROR_DISK_FULL
    HandleDiskFull,    // ERROR_HANDLE_DISK_FULL
    IoDevice,          // ERROR_IO_DEVICE
    WriteFault,        // ERROR_WRITE_FAULT
    ShortWrite,        // WriteFile only: half the bytes written, success reported
    RenamedButFailed,  // a rename (SetFileInformationByHandle's): done, then ERROR_WRITE_FAULT,
                       // as when flushing it failed
    // Calls that meet another program's handle (CreateFileW, the rename)
    // fail as when another program holds the file: ERROR_SHARING_VIOLATION.
    // The same call made again (same function, file and request) fails too
    // while the holder holds on:
    HeldBriefly,  // three times in all, then it lets go
    HeldTooLong,  // until the tests' clock has moved kHeldTooLongMs, far past any wait of a save
};

// While counting, the clock the core reads (GetTickCount64) is the tests'
// own, which moves only when the core sleeps (Sleep), at once: waits cost
// no time and end after the same calls on every run.
inline constexpr unsigned long kHeldTooLongMs = 10'000;

// Counts the listed calls from now on; the `nth` (from 1) of those that
// `failure` applies to fails so. 0: none fails.
void startCounting(int nth, Failure failure);

struct InjectedFailure {
    std::string call;        // the call made to fail; empty if the save made fewer such calls than asked
    std::size_t number = 0;  // its place among the calls counted, from 1
    int madeAgain = 0;       // HeldBriefly, HeldTooLong: how often the save made that same call again
};

// Stops counting; which call was made to fail.
InjectedFailure stopCounting();

// The calls counted since startCounting(), in order.
const std::vector<std::string>& callsCounted();

// The files CreateFileW opened while counting, and what it asked of each.
struct Open {
    std::wstring path;
    unsigned long access = 0;
    unsigned long disposition = 0;
};
const std::vector<Open>& opensCounted();

// While counting, `check` runs after each counted call (empty: nothing);
// the calls it makes itself go straight to the system.
void afterEachCall(std::function<void()> check);

}  // namespace orbelin::testing
