// What -fstack-protector and _FORTIFY_SOURCE call, in place of libssp's.
// libssp seeds its guard through advapi32's CryptGenRandom, which would put
// advapi32 into the import table, loaded before the program's first
// instruction; the program imports kernel32 and the C runtime only (see
// CMakeLists.txt). The guard is seeded from the C runtime's rand_s (the
// system's random generator) instead, and a failed check ends the process
// at once with STATUS_STACK_BUFFER_OVERRUN, as Windows' own programs do.
#define _CRT_RAND_S
#include <stdlib.h>
#include <windows.h>

extern "C" {

// Read by every protected function's prologue and epilogue.
void* __stack_chk_guard = nullptr;

// Runs before any protected function of the program that could return
// after it; it has no guard of its own, since its own would change under it.
__attribute__((constructor, no_stack_protector)) static void seedStackGuard() {
    unsigned int high = 0, low = 0;
    if (rand_s(&high) != 0 || rand_s(&low) != 0) {
        // No random source: still a value no attacker can read from the image.
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        high = static_cast<unsigned int>(counter.QuadPart >> 32) ^ GetCurrentProcessId();
        low = static_cast<unsigned int>(counter.QuadPart) ^ GetCurrentThreadId();
    }
    __stack_chk_guard = reinterpret_cast<void*>((static_cast<unsigned long long>(high) << 32) | low);
}

[[noreturn]] static void endOverrun() {
    // No unwinding, no handler: the stack is not to be trusted.
    TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
    __builtin_unreachable();
}

[[noreturn]] void __stack_chk_fail() { endOverrun(); }
// A checked copy (_FORTIFY_SOURCE) that would have written past its buffer.
[[noreturn]] void __chk_fail() { endOverrun(); }

}  // extern "C"
