// The wrapped calls. Generous on purpose: every call of the C library that
// touches a file, a folder, a descriptor or the file system's answers is
// here, so a call the core starts using later is covered the day it comes
// (tests/CMakeLists.txt wraps every one of them; the test checks that a
// save's calls of each kind it expects were counted, so a call the linker
// left unwrapped shows).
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

// After a rename or link that worked: onto the output's name, it is the commit.
void renamed(const char* newName) {
    // A commit after the injected failure is deliberately not recorded: committedFirst tells the
    // test whether the new content was already in place when the failure came, which is the only
    // case where a save may throw and still leave it there.
    if (!armed || run.injected) return;
    const char* slash = std::strrchr(newName, '/');
    // Only the last component counts: "/tmp/a/film.sub.clean" and a plain "film.sub.clean"
    // relative to a folder descriptor both match a watched "film.sub.clean".
    if (watched == (slash != nullptr ? slash + 1 : newName)) run.committedFirst = true;
}

}  // namespace orbelin::failpoints

using orbelin::failpoints::fails;
using orbelin::failpoints::renamed;
using orbelin::failpoints::Transfer;
using orbelin::failpoints::transfer;

namespace {

// The mode argument of open: present only with O_CREAT or O_TMPFILE.
bool takesMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

}  // namespace

// Calls that work or fail as a whole, by return type and failure value.
#define ORBELIN_WRAP(type, failed, name, params, args)      \
    extern "C" type __real_##name params;                   \
    extern "C" type __wrap_##name params {                  \
        if (fails(#name)) return failed;                    \
        return __real_##name args;                          \
    }

// Calls that move bytes: a failure, or half of them.
#define ORBELIN_WRAP_TRANSFER(name, params, args, size)     \
    extern "C" ssize_t __real_##name params;                \
    extern "C" ssize_t __wrap_##name params {               \
        switch (transfer(#name, size)) {                    \
            case Transfer::Fail: return -1;                 \
            case Transfer::Half: size /= 2; break;          \
            case Transfer::Whole: break;                    \
        }                                                   \
        return __real_##name args;                          \
    }

extern "C" {

// Opening. The mode is read only where the caller passed one.
int __real_open(const char* path, int flags, ...);
// Being variadic like the real open, it cannot forward its arguments as they came; it reads the
// mode itself and passes a fixed third argument.
int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    // Reading an argument the caller did not pass is undefined, so the flags decide. Without
    // O_CREAT or O_TMPFILE the mode stays 0, and the real open ignores it.
    if (takesMode(flags)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    // Comes before the real call, so a failed open creates no file and leaves no descriptor behind
    // for the test to find.
    if (fails("open")) return -1;
    return __real_open(path, flags, mode);
}
int __real_open64(const char* path, int flags, ...);
// The linker wraps by symbol name, so a program built to use the 64-bit offset calls needs this
// wrapper as well. It counts under its own name: such a call does not raise the count of "open".
int __wrap_open64(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (takesMode(flags)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (fails("open64")) return -1;
    return __real_open64(path, flags, mode);
}
int __real_openat(int folder, const char* path, int flags, ...);
// The folder descriptor is passed on unexamined, AT_FDCWD included. A change to how the mode is
// read has to be made in all four open wrappers alike.
int __wrap_openat(int folder, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (takesMode(flags)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (fails("openat")) return -1;
    return __real_openat(folder, path, flags, mode);
}
int __real_openat64(int folder, const char* path, int flags, ...);
int __wrap_openat64(int folder, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (takesMode(flags)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (fails("openat64")) return -1;
    return __real_openat64(folder, path, flags, mode);
}

// fcntl and ioctl take one argument of the command's own type; the C library
// reads it as a pointer too.
int __real_fcntl(int fd, int command, ...);
// The command is not looked at, so locks, flags and duplications are all failure points and all
// fail with the armed errno, even one the kernel would not give for that command.
int __wrap_fcntl(int fd, int command, ...) {
    va_list ap;
    va_start(ap, command);
    void* argument = va_arg(ap, void*);
    va_end(ap);
    if (fails("fcntl")) return -1;
    return __real_fcntl(fd, command, argument);
}
int __real_fcntl64(int fd, int command, ...);
// Counted apart from fcntl. A test that expects "fcntl" among the calls sees nothing of those that
// were linked to this name.
int __wrap_fcntl64(int fd, int command, ...) {
    va_list ap;
    va_start(ap, command);
    void* argument = va_arg(ap, void*);
    va_end(ap);
    if (fails("fcntl64")) return -1;
    return __real_fcntl64(fd, command, argument);
}
int __real_ioctl(int fd, unsigned long request, ...);
// Fails before the request reaches the file system, so whatever the request would have changed is
// left unchanged.
int __wrap_ioctl(int fd, unsigned long request, ...) {
    va_list ap;
    va_start(ap, request);
    void* argument = va_arg(ap, void*);
    va_end(ap);
    if (fails("ioctl")) return -1;
    return __real_ioctl(fd, request, argument);
}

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
// Treated as a transfer, so it can fail outright, taking no room, or stop half way. Lengths of 0
// and 1 count as calls but are never cut short.
int __wrap_fallocate(int fd, int mode, off_t offset, off_t length) {
    switch (transfer("fallocate", static_cast<std::size_t>(length))) {
        case Transfer::Fail: return -1;
        // For a length of 170000, 85000 bytes are really reserved and the caller still gets -1.
        // That room stays taken unless the caller gives it back, which the test checks through the
        // file's blocks. errno is set again because the real call may have changed it.
        case Transfer::Half: __real_fallocate(fd, mode, offset, length / 2); errno = ENOSPC; return -1;
        case Transfer::Whole: break;
    }
    return __real_fallocate(fd, mode, offset, length);
}
int __real_fallocate64(int fd, int mode, off64_t offset, off64_t length);
// Follows fallocate step for step, under its own name and with 64-bit offsets; the two must be
// kept alike.
int __wrap_fallocate64(int fd, int mode, off64_t offset, off64_t length) {
    switch (transfer("fallocate64", static_cast<std::size_t>(length))) {
        case Transfer::Fail: return -1;
        case Transfer::Half: __real_fallocate64(fd, mode, offset, length / 2); errno = ENOSPC; return -1;
        case Transfer::Whole: break;
    }
    return __real_fallocate64(fd, mode, offset, length);
}
// These two report their error as their result, not in errno.
int __real_posix_fallocate(int fd, off_t offset, off_t length);
// Counted as a call that fails as a whole, so Failure::Short never cuts it, unlike fallocate.
int __wrap_posix_fallocate(int fd, off_t offset, off_t length) {
    // fails() has just put the error in errno, and returning it matches this call's contract: a
    // positive error number, where -1 would be no valid answer.
    if (fails("posix_fallocate")) return errno;
    return __real_posix_fallocate(fd, offset, length);
}
int __real_posix_fadvise(int fd, off_t offset, off_t length, int advice);
int __wrap_posix_fadvise(int fd, off_t offset, off_t length, int advice) {
    if (fails("posix_fadvise")) return errno;
    return __real_posix_fadvise(fd, offset, length, advice);
}

// A rename or link onto the output's name is the commit.
int __real_renameat(int from, const char* oldName, int to, const char* newName);
// The commit is noted only once the real call has returned 0. An injected failure returns before
// it, so the old name and the old output are both still there.
int __wrap_renameat(int from, const char* oldName, int to, const char* newName) {
    if (fails("renameat")) return -1;
    const int result = __real_renameat(from, oldName, to, newName);
    if (result == 0) renamed(newName);
    return result;
}
int __real_renameat2(int from, const char* oldName, int to, const char* newName, unsigned flags);
// The flags are not examined. An exchange of two names also puts the old name's file at newName,
// so it counts as the commit as well.
int __wrap_renameat2(int from, const char* oldName, int to, const char* newName, unsigned flags) {
    if (fails("renameat2")) return -1;
    const int result = __real_renameat2(from, oldName, to, newName, flags);
    if (result == 0) renamed(newName);
    return result;
}
int __real_rename(const char* oldName, const char* newName);
int __wrap_rename(const char* oldName, const char* newName) {
    if (fails("rename")) return -1;
    const int result = __real_rename(oldName, newName);
    if (result == 0) renamed(newName);
    return result;
}
int __real_linkat(int from, const char* oldName, int to, const char* newName, int flags);
// This is how an anonymous temporary gets its name. If the name is already taken the real call
// returns -1, and no commit is recorded.
int __wrap_linkat(int from, const char* oldName, int to, const char* newName, int flags) {
    if (fails("linkat")) return -1;
    const int result = __real_linkat(from, oldName, to, newName, flags);
    if (result == 0) renamed(newName);
    return result;
}
int __real_link(const char* oldName, const char* newName);
int __wrap_link(const char* oldName, const char* newName) {
    if (fails("link")) return -1;
    const int result = __real_link(oldName, newName);
    if (result == 0) renamed(newName);
    return result;
}

void* __real_mmap(void* at, size_t length, int protection, int flags, int fd, off_t offset);
void* __wrap_mmap(void* at, size_t length, int protection, int flags, int fd, off_t offset) {
    // mmap reports failure as MAP_FAILED, which is not a null pointer, so a caller testing for
    // null would miss it. The length is not treated as a transfer: a mapping fails whole or not at
    // all.
    if (fails("mmap")) return MAP_FAILED;
    return __real_mmap(at, length, protection, flags, fd, offset);
}

}  // extern "C"

// Moving bytes.
ORBELIN_WRAP_TRANSFER(read, (int fd, void* into, size_t size), (fd, into, size), size)
ORBELIN_WRAP_TRANSFER(write, (int fd, const void* from, size_t size), (fd, from, size), size)
ORBELIN_WRAP_TRANSFER(pread, (int fd, void* into, size_t size, off_t at), (fd, into, size, at), size)
ORBELIN_WRAP_TRANSFER(pread64, (int fd, void* into, size_t size, off64_t at), (fd, into, size, at), size)
ORBELIN_WRAP_TRANSFER(pwrite, (int fd, const void* from, size_t size, off_t at), (fd, from, size, at), size)
ORBELIN_WRAP_TRANSFER(pwrite64, (int fd, const void* from, size_t size, off64_t at), (fd, from, size, at), size)
ORBELIN_WRAP_TRANSFER(copy_file_range,
                      (int from, off64_t* fromAt, int to, off64_t* toAt, size_t size, unsigned flags),
                      (from, fromAt, to, toAt, size, flags), size)
ORBELIN_WRAP_TRANSFER(sendfile, (int to, int from, off_t* fromAt, size_t size), (to, from, fromAt, size), size)

// Making, naming and removing files and folders.
ORBELIN_WRAP(int, -1, creat, (const char* path, mode_t mode), (path, mode))
ORBELIN_WRAP(int, -1, memfd_create, (const char* name, unsigned flags), (name, flags))
ORBELIN_WRAP(int, -1, unlink, (const char* path), (path))
ORBELIN_WRAP(int, -1, unlinkat, (int folder, const char* path, int flags), (folder, path, flags))
ORBELIN_WRAP(int, -1, symlinkat, (const char* target, int folder, const char* path), (target, folder, path))
ORBELIN_WRAP(int, -1, mkdirat, (int folder, const char* path, mode_t mode), (folder, path, mode))
ORBELIN_WRAP(int, -1, mknodat, (int folder, const char* path, mode_t mode, dev_t device), (folder, path, mode, device))
ORBELIN_WRAP(ssize_t, -1, readlinkat, (int folder, const char* path, char* into, size_t size),
             (folder, path, into, size))
ORBELIN_WRAP(DIR*, nullptr, fdopendir, (int fd), (fd))
ORBELIN_WRAP(DIR*, nullptr, opendir, (const char* path), (path))
ORBELIN_WRAP(dirent*, nullptr, readdir, (DIR * folder), (folder))
ORBELIN_WRAP(dirent64*, nullptr, readdir64, (DIR * folder), (folder))

ORBELIN_WRAP(int, -1, mkdir, (const char* path, mode_t mode), (path, mode))
ORBELIN_WRAP(int, -1, rmdir, (const char* path), (path))
ORBELIN_WRAP(int, -1, symlink, (const char* target, const char* path), (target, path))
ORBELIN_WRAP(ssize_t, -1, readlink, (const char* path, char* into, size_t size), (path, into, size))
ORBELIN_WRAP(char*, nullptr, realpath, (const char* path, char* resolved), (path, resolved))
ORBELIN_WRAP(ssize_t, -1, getdents64, (int fd, void* into, size_t size), (fd, into, size))
ORBELIN_WRAP(int, -1, name_to_handle_at, (int folder, const char* path, struct file_handle* handle, int* mount, int flags),
             (folder, path, handle, mount, flags))
ORBELIN_WRAP(int, -1, open_by_handle_at, (int mount, struct file_handle* handle, int flags), (mount, handle, flags))

// Streams of the C library, for files read whole (a limit in /proc or /sys).
ORBELIN_WRAP(FILE*, nullptr, fopen, (const char* path, const char* mode), (path, mode))
ORBELIN_WRAP(FILE*, nullptr, fopen64, (const char* path, const char* mode), (path, mode))
ORBELIN_WRAP(FILE*, nullptr, fdopen, (int fd, const char* mode), (fd, mode))
ORBELIN_WRAP(char*, nullptr, fgets, (char* into, int size, FILE* stream), (into, size, stream))
ORBELIN_WRAP(size_t, 0, fread, (void* into, size_t size, size_t count, FILE* stream), (into, size, count, stream))
ORBELIN_WRAP(ssize_t, -1, getline, (char** line, size_t* size, FILE* stream), (line, size, stream))

// Descriptors.
ORBELIN_WRAP(int, -1, dup, (int fd), (fd))
ORBELIN_WRAP(int, -1, dup2, (int fd, int to), (fd, to))
ORBELIN_WRAP(int, -1, dup3, (int fd, int to, int flags), (fd, to, flags))
ORBELIN_WRAP(off_t, -1, lseek, (int fd, off_t offset, int whence), (fd, offset, whence))
ORBELIN_WRAP(off64_t, -1, lseek64, (int fd, off64_t offset, int whence), (fd, offset, whence))
ORBELIN_WRAP(int, -1, flock, (int fd, int operation), (fd, operation))
ORBELIN_WRAP(int, -1, lockf, (int fd, int command, off_t length), (fd, command, length))
ORBELIN_WRAP(int, -1, fchdir, (int fd), (fd))
ORBELIN_WRAP(ssize_t, -1, readv, (int fd, const struct iovec* parts, int count), (fd, parts, count))
ORBELIN_WRAP(ssize_t, -1, writev, (int fd, const struct iovec* parts, int count), (fd, parts, count))
ORBELIN_WRAP(ssize_t, -1, preadv, (int fd, const struct iovec* parts, int count, off_t at), (fd, parts, count, at))
ORBELIN_WRAP(ssize_t, -1, pwritev, (int fd, const struct iovec* parts, int count, off_t at), (fd, parts, count, at))
ORBELIN_WRAP(ssize_t, -1, splice, (int from, off64_t* fromAt, int to, off64_t* toAt, size_t size, unsigned flags),
             (from, fromAt, to, toAt, size, flags))

// Flushing and sizing.
ORBELIN_WRAP(int, -1, fsync, (int fd), (fd))
ORBELIN_WRAP(int, -1, fdatasync, (int fd), (fd))
ORBELIN_WRAP(int, -1, syncfs, (int fd), (fd))
ORBELIN_WRAP(int, -1, sync_file_range, (int fd, off64_t offset, off64_t length, unsigned flags),
             (fd, offset, length, flags))
ORBELIN_WRAP(int, -1, ftruncate, (int fd, off_t size), (fd, size))
ORBELIN_WRAP(int, -1, ftruncate64, (int fd, off64_t size), (fd, size))
ORBELIN_WRAP(int, -1, truncate, (const char* path, off_t size), (path, size))

// Owners, permissions, times, attributes.
ORBELIN_WRAP(int, -1, fchmod, (int fd, mode_t mode), (fd, mode))
ORBELIN_WRAP(int, -1, chmod, (const char* path, mode_t mode), (path, mode))
ORBELIN_WRAP(int, -1, chown, (const char* path, uid_t uid, gid_t gid), (path, uid, gid))
ORBELIN_WRAP(int, -1, lchown, (const char* path, uid_t uid, gid_t gid), (path, uid, gid))
ORBELIN_WRAP(int, -1, fchmodat, (int folder, const char* path, mode_t mode, int flags), (folder, path, mode, flags))
ORBELIN_WRAP(int, -1, fchown, (int fd, uid_t uid, gid_t gid), (fd, uid, gid))
ORBELIN_WRAP(int, -1, fchownat, (int folder, const char* path, uid_t uid, gid_t gid, int flags),
             (folder, path, uid, gid, flags))
ORBELIN_WRAP(int, -1, futimens, (int fd, const struct timespec* times), (fd, times))
ORBELIN_WRAP(int, -1, utimensat, (int folder, const char* path, const struct timespec* times, int flags),
             (folder, path, times, flags))
ORBELIN_WRAP(ssize_t, -1, flistxattr, (int fd, char* list, size_t size), (fd, list, size))
ORBELIN_WRAP(ssize_t, -1, fgetxattr, (int fd, const char* name, void* value, size_t size), (fd, name, value, size))
ORBELIN_WRAP(int, -1, fsetxattr, (int fd, const char* name, const void* value, size_t size, int flags),
             (fd, name, value, size, flags))
ORBELIN_WRAP(int, -1, fremovexattr, (int fd, const char* name), (fd, name))
ORBELIN_WRAP(ssize_t, -1, getxattr, (const char* path, const char* name, void* value, size_t size),
             (path, name, value, size))
ORBELIN_WRAP(ssize_t, -1, listxattr, (const char* path, char* list, size_t size), (path, list, size))
ORBELIN_WRAP(ssize_t, -1, llistxattr, (const char* path, char* list, size_t size), (path, list, size))
ORBELIN_WRAP(int, -1, setxattr, (const char* path, const char* name, const void* value, size_t size, int flags),
             (path, name, value, size, flags))
ORBELIN_WRAP(int, -1, lsetxattr, (const char* path, const char* name, const void* value, size_t size, int flags),
             (path, name, value, size, flags))
ORBELIN_WRAP(int, -1, removexattr, (const char* path, const char* name), (path, name))
ORBELIN_WRAP(int, -1, lremovexattr, (const char* path, const char* name), (path, name))
ORBELIN_WRAP(ssize_t, -1, lgetxattr, (const char* path, const char* name, void* value, size_t size),
             (path, name, value, size))

// The file system's answers.
ORBELIN_WRAP(int, -1, access, (const char* path, int mode), (path, mode))
ORBELIN_WRAP(int, -1, faccessat, (int folder, const char* path, int mode, int flags), (folder, path, mode, flags))
ORBELIN_WRAP(int, -1, stat, (const char* path, struct stat* st), (path, st))
ORBELIN_WRAP(int, -1, lstat, (const char* path, struct stat* st), (path, st))
ORBELIN_WRAP(int, -1, fstat, (int fd, struct stat* st), (fd, st))
ORBELIN_WRAP(int, -1, fstat64, (int fd, struct stat64* st), (fd, st))
ORBELIN_WRAP(int, -1, fstatat, (int folder, const char* path, struct stat* st, int flags), (folder, path, st, flags))
ORBELIN_WRAP(int, -1, fstatat64, (int folder, const char* path, struct stat64* st, int flags),
             (folder, path, st, flags))
ORBELIN_WRAP(int, -1, statx, (int folder, const char* path, int flags, unsigned mask, struct statx* st),
             (folder, path, flags, mask, st))
ORBELIN_WRAP(int, -1, fstatfs, (int fd, struct statfs* st), (fd, st))
ORBELIN_WRAP(int, -1, fstatfs64, (int fd, struct statfs64* st), (fd, st))
ORBELIN_WRAP(int, -1, statfs, (const char* path, struct statfs* st), (path, st))
ORBELIN_WRAP(int, -1, fstatvfs, (int fd, struct statvfs* st), (fd, st))
ORBELIN_WRAP(int, -1, fstatvfs64, (int fd, struct statvfs64* st), (fd, st))
ORBELIN_WRAP(int, -1, statvfs, (const char* path, struct statvfs* st), (path, st))
