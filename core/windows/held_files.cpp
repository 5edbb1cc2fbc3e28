/*
 * Repeats an attempt while it answers held, sleeping between tries, until it succeeds, fails or
 * time runs out.
 */
#include "held_files.hpp"

#include <windows.h>

namespace orbelin::system {

bool retryWhileHeld(const std::function<Attempt()>& attempt) {
    const ULONGLONG until = ::GetTickCount64() + kHeldFileWaitMs;
    for (;;) {
        const Attempt result = attempt();
        if (result == Attempt::Done) return true;
        // Read right after the attempt, so callers get its error, not a later call's.
        const DWORD error = ::GetLastError();
        if (result == Attempt::Failed || ::GetTickCount64() >= until) {
            ::SetLastError(error);
            return false;
        }
        ::Sleep(kHeldFileLookEveryMs);
    }
}

}  // namespace orbelin::system
