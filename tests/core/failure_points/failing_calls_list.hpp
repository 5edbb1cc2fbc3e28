// Every call of the C library the failure-point test can make fail: one
// line each, read twice, as a table of system calls is. failing_calls.cpp
// defines each shape below and includes this file to write the wrappers;
// tests/CMakeLists.txt reads the name after each shape's "(" and has the
// linker wrap it (-Wl,--wrap=<name>) in that one test program.
//
// Generous on purpose: every call that touches a file, a folder, a
// descriptor or the file system's answers is here, so a call the core starts
// using later is covered the day it comes (every_call_wrapped.cmake checks
// that none it makes is missing).
//
//   ORBELIN_CALL(name, type, failed, params, args)       works or fails whole, returning `failed`
//   ORBELIN_TRANSFER(name, params, args, size)            may fail, or move half of `size`
//   ORBELIN_NAMING(name, params, args, newName)           a rename or link: onto the output, the commit
//   ORBELIN_OPEN(name) / ORBELIN_OPENAT(name)             open's shapes, the mode only when passed
//   ORBELIN_ONE_ARGUMENT(name, first, request)            fcntl's and ioctl's shape
//   ORBELIN_BY_HAND(name)                                 written out in failing_calls.cpp

// Opening and closing.
ORBELIN_OPEN(open)
ORBELIN_OPEN(open64)
ORBELIN_OPENAT(openat)
ORBELIN_OPENAT(openat64)
ORBELIN_CALL(creat, int, -1, (const char* path, mode_t mode), (path, mode))
ORBELIN_CALL(memfd_create, int, -1, (const char* name, unsigned flags), (name, flags))
ORBELIN_BY_HAND(close)

// Moving bytes.
ORBELIN_TRANSFER(read, (int fd, void* into, size_t size), (fd, into, size), size)
ORBELIN_TRANSFER(write, (int fd, const void* from, size_t size), (fd, from, size), size)
ORBELIN_TRANSFER(pread, (int fd, void* into, size_t size, off_t at), (fd, into, size, at), size)
ORBELIN_TRANSFER(pread64, (int fd, void* into, size_t size, off64_t at), (fd, into, size, at), size)
ORBELIN_TRANSFER(pwrite, (int fd, const void* from, size_t size, off_t at), (fd, from, size, at), size)
ORBELIN_TRANSFER(pwrite64, (int fd, const void* from, size_t size, off64_t at), (fd, from, size, at), size)
ORBELIN_TRANSFER(copy_file_range, (int from, off64_t* fromAt, int to, off64_t* toAt, size_t size, unsigned flags), (from, fromAt, to, toAt, size, flags), size)
ORBELIN_TRANSFER(sendfile, (int to, int from, off_t* fromAt, size_t size), (to, from, fromAt, size), size)
ORBELIN_CALL(readv, ssize_t, -1, (int fd, const struct iovec* parts, int count), (fd, parts, count))
ORBELIN_CALL(writev, ssize_t, -1, (int fd, const struct iovec* parts, int count), (fd, parts, count))
ORBELIN_CALL(preadv, ssize_t, -1, (int fd, const struct iovec* parts, int count, off_t at), (fd, parts, count, at))
ORBELIN_CALL(pwritev, ssize_t, -1, (int fd, const struct iovec* parts, int count, off_t at), (fd, parts, count, at))
ORBELIN_CALL(splice, ssize_t, -1, (int from, off64_t* fromAt, int to, off64_t* toAt, size_t size, unsigned flags), (from, fromAt, to, toAt, size, flags))
ORBELIN_CALL(mmap, void*, MAP_FAILED, (void* at, size_t length, int protection, int flags, int fd, off_t offset), (at, length, protection, flags, fd, offset))

// Naming and removing files and folders.
ORBELIN_NAMING(rename, (const char* oldName, const char* newName), (oldName, newName), newName)
ORBELIN_NAMING(renameat, (int from, const char* oldName, int to, const char* newName), (from, oldName, to, newName), newName)
ORBELIN_NAMING(renameat2, (int from, const char* oldName, int to, const char* newName, unsigned flags), (from, oldName, to, newName, flags), newName)
ORBELIN_NAMING(link, (const char* oldName, const char* newName), (oldName, newName), newName)
ORBELIN_NAMING(linkat, (int from, const char* oldName, int to, const char* newName, int flags), (from, oldName, to, newName, flags), newName)
ORBELIN_CALL(unlink, int, -1, (const char* path), (path))
ORBELIN_CALL(unlinkat, int, -1, (int folder, const char* path, int flags), (folder, path, flags))
ORBELIN_CALL(symlink, int, -1, (const char* target, const char* path), (target, path))
ORBELIN_CALL(symlinkat, int, -1, (const char* target, int folder, const char* path), (target, folder, path))
ORBELIN_CALL(readlink, ssize_t, -1, (const char* path, char* into, size_t size), (path, into, size))
ORBELIN_CALL(readlinkat, ssize_t, -1, (int folder, const char* path, char* into, size_t size), (folder, path, into, size))
ORBELIN_CALL(mkdir, int, -1, (const char* path, mode_t mode), (path, mode))
ORBELIN_CALL(mkdirat, int, -1, (int folder, const char* path, mode_t mode), (folder, path, mode))
ORBELIN_CALL(rmdir, int, -1, (const char* path), (path))
ORBELIN_CALL(mknodat, int, -1, (int folder, const char* path, mode_t mode, dev_t device), (folder, path, mode, device))
ORBELIN_CALL(realpath, char*, nullptr, (const char* path, char* resolved), (path, resolved))
ORBELIN_CALL(name_to_handle_at, int, -1, (int folder, const char* path, struct file_handle* handle, int* mount, int flags), (folder, path, handle, mount, flags))
ORBELIN_CALL(open_by_handle_at, int, -1, (int mount, struct file_handle* handle, int flags), (mount, handle, flags))

// Listing folders.
ORBELIN_CALL(fdopendir, DIR*, nullptr, (int fd), (fd))
ORBELIN_CALL(opendir, DIR*, nullptr, (const char* path), (path))
ORBELIN_CALL(readdir, dirent*, nullptr, (DIR * folder), (folder))
ORBELIN_CALL(readdir64, dirent64*, nullptr, (DIR * folder), (folder))
ORBELIN_CALL(getdents64, ssize_t, -1, (int fd, void* into, size_t size), (fd, into, size))

// Streams of the C library, for files read whole (a limit in /proc or /sys).
ORBELIN_CALL(fopen, FILE*, nullptr, (const char* path, const char* mode), (path, mode))
ORBELIN_CALL(fopen64, FILE*, nullptr, (const char* path, const char* mode), (path, mode))
ORBELIN_CALL(fdopen, FILE*, nullptr, (int fd, const char* mode), (fd, mode))
ORBELIN_CALL(fgets, char*, nullptr, (char* into, int size, FILE* stream), (into, size, stream))
ORBELIN_CALL(fread, size_t, 0, (void* into, size_t size, size_t count, FILE* stream), (into, size, count, stream))
ORBELIN_CALL(getline, ssize_t, -1, (char** line, size_t* size, FILE* stream), (line, size, stream))

// Descriptors.
ORBELIN_ONE_ARGUMENT(fcntl, int fd, int request)
ORBELIN_ONE_ARGUMENT(fcntl64, int fd, int request)
ORBELIN_ONE_ARGUMENT(ioctl, int fd, unsigned long request)
ORBELIN_CALL(dup, int, -1, (int fd), (fd))
ORBELIN_CALL(dup2, int, -1, (int fd, int to), (fd, to))
ORBELIN_CALL(dup3, int, -1, (int fd, int to, int flags), (fd, to, flags))
ORBELIN_CALL(lseek, off_t, -1, (int fd, off_t offset, int whence), (fd, offset, whence))
ORBELIN_CALL(lseek64, off64_t, -1, (int fd, off64_t offset, int whence), (fd, offset, whence))
ORBELIN_CALL(flock, int, -1, (int fd, int operation), (fd, operation))
ORBELIN_CALL(lockf, int, -1, (int fd, int command, off_t length), (fd, command, length))
ORBELIN_CALL(fchdir, int, -1, (int fd), (fd))

// Flushing, sizing and making room.
ORBELIN_CALL(fsync, int, -1, (int fd), (fd))
ORBELIN_CALL(fdatasync, int, -1, (int fd), (fd))
ORBELIN_CALL(syncfs, int, -1, (int fd), (fd))
ORBELIN_CALL(sync_file_range, int, -1, (int fd, off64_t offset, off64_t length, unsigned flags), (fd, offset, length, flags))
ORBELIN_CALL(ftruncate, int, -1, (int fd, off_t size), (fd, size))
ORBELIN_CALL(ftruncate64, int, -1, (int fd, off64_t size), (fd, size))
ORBELIN_CALL(truncate, int, -1, (const char* path, off_t size), (path, size))
ORBELIN_BY_HAND(fallocate)
ORBELIN_BY_HAND(fallocate64)
ORBELIN_CALL(posix_fallocate, int, errno, (int fd, off_t offset, off_t length), (fd, offset, length))
ORBELIN_CALL(posix_fadvise, int, errno, (int fd, off_t offset, off_t length, int advice), (fd, offset, length, advice))

// Owners, permissions, times, attributes.
ORBELIN_CALL(fchmod, int, -1, (int fd, mode_t mode), (fd, mode))
ORBELIN_CALL(chmod, int, -1, (const char* path, mode_t mode), (path, mode))
ORBELIN_CALL(fchmodat, int, -1, (int folder, const char* path, mode_t mode, int flags), (folder, path, mode, flags))
ORBELIN_CALL(fchown, int, -1, (int fd, uid_t uid, gid_t gid), (fd, uid, gid))
ORBELIN_CALL(chown, int, -1, (const char* path, uid_t uid, gid_t gid), (path, uid, gid))
ORBELIN_CALL(lchown, int, -1, (const char* path, uid_t uid, gid_t gid), (path, uid, gid))
ORBELIN_CALL(fchownat, int, -1, (int folder, const char* path, uid_t uid, gid_t gid, int flags), (folder, path, uid, gid, flags))
ORBELIN_CALL(futimens, int, -1, (int fd, const struct timespec* times), (fd, times))
ORBELIN_CALL(utimensat, int, -1, (int folder, const char* path, const struct timespec* times, int flags), (folder, path, times, flags))
ORBELIN_CALL(flistxattr, ssize_t, -1, (int fd, char* list, size_t size), (fd, list, size))
ORBELIN_CALL(fgetxattr, ssize_t, -1, (int fd, const char* name, void* value, size_t size), (fd, name, value, size))
ORBELIN_CALL(fsetxattr, int, -1, (int fd, const char* name, const void* value, size_t size, int flags), (fd, name, value, size, flags))
ORBELIN_CALL(fremovexattr, int, -1, (int fd, const char* name), (fd, name))
ORBELIN_CALL(listxattr, ssize_t, -1, (const char* path, char* list, size_t size), (path, list, size))
ORBELIN_CALL(llistxattr, ssize_t, -1, (const char* path, char* list, size_t size), (path, list, size))
ORBELIN_CALL(getxattr, ssize_t, -1, (const char* path, const char* name, void* value, size_t size), (path, name, value, size))
ORBELIN_CALL(lgetxattr, ssize_t, -1, (const char* path, const char* name, void* value, size_t size), (path, name, value, size))
ORBELIN_CALL(setxattr, int, -1, (const char* path, const char* name, const void* value, size_t size, int flags), (path, name, value, size, flags))
ORBELIN_CALL(lsetxattr, int, -1, (const char* path, const char* name, const void* value, size_t size, int flags), (path, name, value, size, flags))
ORBELIN_CALL(removexattr, int, -1, (const char* path, const char* name), (path, name))
ORBELIN_CALL(lremovexattr, int, -1, (const char* path, const char* name), (path, name))

// The file system's answers.
ORBELIN_CALL(access, int, -1, (const char* path, int mode), (path, mode))
ORBELIN_CALL(faccessat, int, -1, (int folder, const char* path, int mode, int flags), (folder, path, mode, flags))
ORBELIN_CALL(stat, int, -1, (const char* path, struct stat* st), (path, st))
ORBELIN_CALL(lstat, int, -1, (const char* path, struct stat* st), (path, st))
ORBELIN_CALL(fstat, int, -1, (int fd, struct stat* st), (fd, st))
ORBELIN_CALL(fstat64, int, -1, (int fd, struct stat64* st), (fd, st))
ORBELIN_CALL(fstatat, int, -1, (int folder, const char* path, struct stat* st, int flags), (folder, path, st, flags))
ORBELIN_CALL(fstatat64, int, -1, (int folder, const char* path, struct stat64* st, int flags), (folder, path, st, flags))
ORBELIN_CALL(statx, int, -1, (int folder, const char* path, int flags, unsigned mask, struct statx* st), (folder, path, flags, mask, st))
ORBELIN_CALL(fstatfs, int, -1, (int fd, struct statfs* st), (fd, st))
ORBELIN_CALL(fstatfs64, int, -1, (int fd, struct statfs64* st), (fd, st))
ORBELIN_CALL(statfs, int, -1, (const char* path, struct statfs* st), (path, st))
ORBELIN_CALL(fstatvfs, int, -1, (int fd, struct statvfs* st), (fd, st))
ORBELIN_CALL(fstatvfs64, int, -1, (int fd, struct statvfs64* st), (fd, st))
ORBELIN_CALL(statvfs, int, -1, (const char* path, struct statvfs* st), (path, st))
