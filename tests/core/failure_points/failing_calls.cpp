// The wrapped calls, one shape each, written out for every line of
// failing_calls_list.hpp (the test checks that a save's calls of each kind
// it expects were counted, so a call the linker left unwrapped shows).
#include "failing_calls.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orbelin::failpoints {

namespace {

// The switch that every wrapper tests first. These variables are plain globals with no lock, so
// the calls counted between arm() and disarm() must come from one thread at a time.
bool armed = false;
Failure failing = Failure::Io;
// The count at which to fail, starting from 1. It is compared with run.transfers when failing is
// Short and with run.calls otherwise, so the same number can mean different calls for different
// failures.
long target = 0;
// A bare file name, not a path. renamed() compares it with the last component of the new name, so
// a value holding a slash would never match.
std::string watched;
// Keeps its values after disarm() until the next arm(). Once run.injected is true no further
// failure is made in this run, though calls are still counted.
Run run;

// Gives the positive errno value that inject() stores. Wrappers that fail with -1 leave it in
// errno, while the two posix_ wrappers hand it back as their result.
int errorOf(Failure failure) {
    switch (failure) {
        case Failure::Io: return EIO;
        case Failure::NoSpace: return ENOSPC;
        case Failure::Interrupted: return EINTR;
        case Failure::WouldBlock: return EAGAIN;
        case Failure::NotPermitted: return EPERM;
        case Failure::Short: return ENOSPC;  // what stops an allocation part way
    }
    // Reached only for a value outside the enumerators. The switch has no default case, so a
    // compiler can warn when a new Failure is added without an error here.
    return EIO;
}

// Marks the run's single failure. Both fails() and transfer() check run.injected before they get
// here, so failedCall names the one call chosen and is not overwritten by a later one.
void inject(const char* name) {
    run.injected = true;
    run.failedCall = name;
    // Set last, after the string assignment, so that nothing done for the bookkeeping can change
    // the errno the caller will see.
    errno = errorOf(failing);
}

}  // namespace

// Text for the test's fault messages. The results are string literals, so the pointers stay valid
// for the whole program. Short has no errno name because the caller usually sees a smaller count
// and not an error.
const char* nameOf(Failure failure) {
    switch (failure) {
        case Failure::Io: return "EIO";
        case Failure::NoSpace: return "ENOSPC";
        case Failure::Interrupted: return "EINTR";
        case Failure::WouldBlock: return "EAGAIN";
        case Failure::NotPermitted: return "EPERM";
        case Failure::Short: return "short";
    }
    return "?";
}

// Starts a new run and drops what an earlier one recorded, even if disarm() was not called. With
// nth 0 nothing fails, because both counters are raised before they are compared and so are at
// least 1 at that point. With Short, nth counts only transfers of two bytes or more; with the
// other failures it counts all wrapped calls.
void arm(Failure failure, long nth, const std::string& outputName) {
    run = Run{};
    failing = failure;
    target = nth;
    watched = outputName;
    // Set after the other fields, so no wrapper can act on a half-prepared run or on the previous
    // target.
    armed = true;
}

// Returns a copy, so the caller's result is not changed by a later arm(). A run whose injected is
// still false made fewer calls than nth asked for; the test's loop over nth ends on exactly that.
Run disarm() {
    armed = false;
    return run;
}

// Counts a call that either works or fails as a whole; true: make it fail
// (errno is set).
bool fails(const char* name) {
    // Disarmed, nothing is counted, so the files a test lays out before arm() and inspects after
    // disarm() do not shift the numbering of the save's own calls.
    if (!armed) return false;
    // Raised before the comparison, and shared with transfer(), so the numbering runs across both
    // kinds of call. With target 3 and the calls open, fstat, write, it is the write that fails.
    ++run.calls;
    ++run.callsByName[name];
    // A call that cannot be done by half is no point of Failure::Short: it is still counted but
    // goes through. The run.injected test keeps the failure transient, so a retry of the same call
    // reaches the C library.
    if (failing == Failure::Short || run.injected || run.calls != target) return false;
    inject(name);
    return true;
}

// What the wrapper must do: pass the call on unchanged, pass it on with half the size, or return
// the error without calling the C library at all.
enum class Transfer { Whole, Half, Fail };

// Counts a call that moves `size` bytes: it may fail, or do half.
Transfer transfer(const char* name, std::size_t size) {
    // Whole before any counting, so a disarmed wrapper passes its arguments on untouched and
    // leaves run as it was.
    if (!armed) return Transfer::Whole;
    ++run.calls;
    ++run.callsByName[name];
    // One byte has no half: 1 / 2 is 0, and a read that returns 0 would look like the end of the
    // file instead of a short read.
    if (size >= 2) ++run.transfers;
    if (run.injected) return Transfer::Whole;
    // For sizes 1, 4096, 1, 10 and target 2, run.transfers is 0, 1, 1, 2 after each call, so the
    // fourth is cut and moves 5 bytes.
    if (failing == Failure::Short) {
        // The size test is needed besides the count: with target 0, a first call of one byte
        // leaves run.transfers at 0, which would match and inject a failure where none was asked
        // for.
        if (size < 2 || run.transfers != target) return Transfer::Whole;
        // Also sets errno to ENOSPC, but a read or write cut in half then returns its smaller
        // count as a success. Only the allocation wrappers turn this case into an error.
        inject(name);
        return Transfer::Half;
    }
    // Failures other than Short use the count of all calls, so a transfer of 0 or 1 bytes can be
    // made to fail here too.
    if (run.calls != target) return Transfer::Whole;
    inject(name);
    return Transfer::Fail;
}

namespace {

bool isWatched(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return watched == (slash != nullptr ? slash + 1 : path);
}

}  // namespace

// After a rename or link that worked: onto the output's name, it is the commit.
void renamed(const char* newName) {
    if (!armed || run.injected) return;
    if (isWatched(newName)) run.committedFirst = true;
}

void opening(const char* path, int flags) {
    if (armed && (flags & O_ACCMODE) != O_RDONLY && isWatched(path)) run.openedOutputForWriting = true;
}

}  // namespace orbelin::failpoints

using orbelin::failpoints::fails;
using orbelin::failpoints::opening;
using orbelin::failpoints::renamed;
using orbelin::failpoints::Transfer;
using orbelin::failpoints::transfer;

namespace {

// The mode argument of open: present only with O_CREAT or O_TMPFILE.
bool takesMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

}  // namespace

#define ORBELIN_CALL(name, type, failed, params, args) \
    extern "C" type __real_##name params;               \
    extern "C" type __wrap_##name params {              \
        if (fails(#name)) return failed;                \
        return __real_##name args;                      \
    }

#define ORBELIN_TRANSFER(name, params, args, size)  \
    extern "C" ssize_t __real_##name params;        \
    extern "C" ssize_t __wrap_##name params {       \
        switch (transfer(#name, size)) {            \
            case Transfer::Fail: return -1;         \
            case Transfer::Half: size /= 2; break;  \
            case Transfer::Whole: break;            \
        }                                           \
        return __real_##name args;                  \
    }

#define ORBELIN_NAMING(name, params, args, newName)  \
    extern "C" int __real_##name params;             \
    extern "C" int __wrap_##name params {            \
        if (fails(#name)) return -1;                 \
        const int result = __real_##name args;       \
        if (result == 0) renamed(newName);           \
        return result;                               \
    }

// The mode is read only where the caller passed one.
#define ORBELIN_OPEN_SHAPE(name, before, beforeArgs)                \
    extern "C" int __real_##name(before, int flags, ...);           \
    extern "C" int __wrap_##name(before, int flags, ...) {          \
        mode_t mode = 0;                                            \
        if (takesMode(flags)) {                                     \
            va_list ap;                                             \
            va_start(ap, flags);                                    \
            mode = va_arg(ap, mode_t);                              \
            va_end(ap);                                             \
        }                                                           \
        opening(path, flags);                                       \
        if (fails(#name)) return -1;                                \
        return __real_##name(beforeArgs, flags, mode);              \
    }
#define ORBELIN_COMMA ,
#define ORBELIN_OPEN(name) ORBELIN_OPEN_SHAPE(name, const char* path, path)
#define ORBELIN_OPENAT(name) ORBELIN_OPEN_SHAPE(name, int folder ORBELIN_COMMA const char* path, folder ORBELIN_COMMA path)

// One argument of the request's own type; the C library reads it as a
// pointer too.
#define ORBELIN_ONE_ARGUMENT(name, fdParam, requestParam)       \
    extern "C" int __real_##name(fdParam, requestParam, ...);   \
    extern "C" int __wrap_##name(fdParam, requestParam, ...) {  \
        va_list ap;                                             \
        va_start(ap, request);                                  \
        void* argument = va_arg(ap, void*);                     \
        va_end(ap);                                             \
        if (fails(#name)) return -1;                            \
        return __real_##name(fd, request, argument);            \
    }

#define ORBELIN_BY_HAND(name)

#include "failing_calls_list.hpp"

extern "C" {

// close always lets the descriptor go, also when it reports an error (a
// delayed write error shows here).
int __real_close(int fd);
// Unlike the other wrappers, it runs the real call even when it is chosen to fail. Skipping it
// would leave the descriptor open, and the test would blame the save for the leak.
int __wrap_close(int fd) {
    const bool failed = fails("close");
    // The real close may set errno itself, so the injected value is kept here and put back below.
    // When nothing was injected this copy is unused and the real errno stands.
    const int savedErrno = errno;
    const int result = __real_close(fd);
    if (!failed) return result;
    errno = savedErrno;
    return -1;
}

// An allocation that stops part way keeps what it got.
int __real_fallocate(int fd, int mode, off_t offset, off_t length);
int __wrap_fallocate(int fd, int mode, off_t offset, off_t length) {
    switch (transfer("fallocate", static_cast<std::size_t>(length))) {
        case Transfer::Fail: return -1;
        case Transfer::Half: __real_fallocate(fd, mode, offset, length / 2); errno = ENOSPC; return -1;
        case Transfer::Whole: break;
    }
    return __real_fallocate(fd, mode, offset, length);
}
int __real_fallocate64(int fd, int mode, off64_t offset, off64_t length);
int __wrap_fallocate64(int fd, int mode, off64_t offset, off64_t length) {
    switch (transfer("fallocate64", static_cast<std::size_t>(length))) {
        case Transfer::Fail: return -1;
        case Transfer::Half: __real_fallocate64(fd, mode, offset, length / 2); errno = ENOSPC; return -1;
        case Transfer::Whole: break;
    }
    return __real_fallocate64(fd, mode, offset, length);
}

}  // extern "C"
