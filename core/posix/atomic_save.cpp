#include "atomic_save.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <vector>

#include "file_lock.hpp"
#include "file_system.hpp"
#include "file_ranges.hpp"
#include "kept_content.hpp"
#include "orbelin/errors.hpp"
#include "reopen.hpp"
#include "room.hpp"
#include "sticky_folders.hpp"
#include "temporary_names.hpp"

namespace orbelin {

namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
// Lookups of the output before a name that keeps changing is refused.
constexpr int kLookups = 16;

bool isSameFile(const struct stat& st, const FileIdentity& file) {
    return file.known && static_cast<std::uint64_t>(st.st_dev) == file.device &&
           static_cast<std::uint64_t>(st.st_ino) == file.inode;
}

bool isSameFile(const struct stat& st, int fd) {
    struct stat other {};
    return ::fstat(fd, &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino;
}

// Anonymous files are given a name through /proc.
bool canNameAnonymousFiles() { return ::access("/proc/self/fd", F_OK) == 0; }

// Errors of fsync that only say a file cannot be flushed, not that data was lost.
bool cannotSync(int error) { return error == EINVAL || error == EROFS; }

std::vector<std::string> attributeNames(int fd, bool& ok) {
    ok = true;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            ok = errno == ENOTSUP;  // a file system without attributes has none
            return {};
        }
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue;  // attributes were added meanwhile
        if (got < 0) break;
        std::vector<std::string> names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::size_t end = list.find('\0', at);
            names.emplace_back(list.substr(at, end - at));
            at = end + 1;
        }
        return names;
    }
    ok = false;
    return {};
}

bool attributeValue(int fd, const std::string& name, std::string& value) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

// Gives `to` exactly the extended attributes of `from` (an access ACL is one
// of them); false if any cannot be read, written or removed.
bool copyAttributes(int from, int to) {
    bool ok = false;
    const std::vector<std::string> names = attributeNames(from, ok);
    if (!ok) return false;
    std::string value;
    std::string present;
    for (const std::string& name : names) {
        if (!attributeValue(from, name, value)) return false;
        if (attributeValue(to, name, present) && present == value) continue;  // say, a security label
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return false;
    }
    // What the new file got of its own (an ACL from the folder's default) goes.
    for (const std::string& name : attributeNames(to, ok)) {
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        if (::fremovexattr(to, name.c_str()) != 0) return false;
    }
    return ok;
}

// fchmod drops the set-group-ID bit without a word when the caller is not
// in the file's group.
bool hasMode(int fd, mode_t mode) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && (st.st_mode & 07777) == (mode & 07777);
}

// The inode flags (chattr) a file's owner may set, and that say how the file
// is kept rather than who may write it (append-only and immutable files are
// never opened for writing).
constexpr int kCarriedFlags = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL | FS_DIRSYNC_FL | FS_COMPR_FL |
                              FS_NOCOMP_FL | FS_NOCOW_FL | FS_SECRM_FL | FS_UNRM_FL | FS_NOTAIL_FL |
                              FS_JOURNAL_DATA_FL;

// Gives `to` the carried inode flags of `from` (and only those, whatever it
// got from its folder); false if they cannot be set.
bool copyInodeFlags(int from, int to) {
    int wanted = 0;
    if (::ioctl(from, FS_IOC_GETFLAGS, &wanted) != 0) return errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL;
    int flags = 0;
    if (::ioctl(to, FS_IOC_GETFLAGS, &flags) != 0) return (wanted & kCarriedFlags) == 0;
    wanted = (flags & ~kCarriedFlags) | (wanted & kCarriedFlags);
    if (flags == wanted) return true;
    if (::ioctl(to, FS_IOC_SETFLAGS, &wanted) != 0 || ::ioctl(to, FS_IOC_GETFLAGS, &flags) != 0) return false;
    return flags == wanted;  // a file system may take the call and drop a flag
}

// Whether `name` in `folder` is, itself, the open file `fd`.
bool namesFile(int folder, const std::string& name, int fd) {
    struct stat named {};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && isSameFile(named, fd);
}

system::UniqueFd memoryFile() { return system::UniqueFd(::memfd_create("orbelin-save", MFD_CLOEXEC)); }

}  // namespace


AtomicSave::AtomicSave(const std::string& path, const FileIdentity& input) : name_(path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    base_ = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base_.empty() || base_ == "." || base_ == "..") throw CreateError(name_);

    // Everything below is relative to the folder, so a folder whose path is
    // near the system's limit takes any name it can hold.
    folder_ = system::UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    folderReadable_ = folder_.valid();
    if (!folderReadable_) folder_ = system::UniqueFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder_.valid()) throw CreateError(name_);

    // One lookup decides what is opened: the file found here, followed
    // through links as the kernel allows (protected_symlinks), is checked and
    // then opened itself, so nothing put under the name meanwhile (a pipe, a
    // device) is ever opened for writing. What the name holds just before and
    // just after that lookup must be the folder's to give (sticky_folders.hpp),
    // and the same file as found, so nothing slipped in between is used.
    // Another save of the same output renames its file in meanwhile: the
    // name is looked up again, a few times.
    struct stat entry {};
    system::UniqueFd found;
    int lookupError = 0;
    bool named = false;
    for (int attempt = 1;; ++attempt) {
        lookUp(entry);
        found = system::UniqueFd(::openat(folder_.get(), base_.c_str(), O_PATH | O_CLOEXEC));
        lookupError = errno;
        named = lookUp(entry);
        const bool settled = !found.valid() || (named && (S_ISLNK(entry.st_mode) || isSameFile(entry, found.get())));
        if (settled) break;
        if (attempt == kLookups) throw CreateError(name_);
    }
    const bool isLink = named && S_ISLNK(entry.st_mode);
    errno = lookupError;
    if (found.valid()) {
        openExisting(found.get(), input, isLink);
    } else if (lookupError != ENOENT) {
        throw CreateError(name_);
    } else if (isLink) {
        try {
            createThroughLink(input);
        } catch (...) {
            removeCreatedFile();
            throw;
        }
    } else {
        mode_ = Mode::Create;
        if (!openTemporary(0666)) throw CreateError(name_);
    }
}

AtomicSave::~AtomicSave() {
    if (!committed_) removeCreatedFile();
}

void AtomicSave::openExisting(int found, const FileIdentity& input, bool throughLink) {
    // Opening a pipe or a device can block or act on it: only regular files.
    if (::fstat(found, &old_) != 0 || !S_ISREG(old_.st_mode) || isSameFile(old_, input)) throw CreateError(name_);
    // Permission bits do not stop root, but a read-only output is still a
    // refusal the user asked for.
    if ((old_.st_mode & kAnyWrite) == 0) throw CreateError(name_);
    // Never waits: another user's lease on the output is a refusal (EWOULDBLOCK).
    output_ = system::reopen(found, O_RDWR);
    outputReadable_ = output_.valid();
    if (!outputReadable_ && errno == EACCES) output_ = system::reopen(found, O_WRONLY);
    if (!output_.valid()) throw CreateError(name_);

    // Renaming over a link's name would replace the link, not its file.
    if (!throughLink && old_.st_nlink == 1 && prepareReplacement()) {
        mode_ = Mode::Replace;
    } else {
        stageInPlace();
    }
}

bool AtomicSave::lookUp(struct stat& entry) const {
    struct stat folder {};
    if (::fstatat(folder_.get(), base_.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return false;
        throw CreateError(name_);
    }
    if (::fstat(folder_.get(), &folder) != 0 || !sticky::mayUse(folder, entry, ::geteuid())) throw CreateError(name_);
    return true;
}

void AtomicSave::createThroughLink(const FileIdentity& input) {
    // The kernel follows the link, or refuses to (a planted link in a shared
    // folder), exactly as for any program writing to it.
    output_ = system::UniqueFd(
        ::openat(folder_.get(), base_.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    outputReadable_ = output_.valid();
    if (!output_.valid()) throw CreateError(name_);
    createdThroughLink_ = true;
    if (::fstat(output_.get(), &old_) != 0) throw CreateError(name_);
    if (!S_ISREG(old_.st_mode) || isSameFile(old_, input)) throw CreateError(name_);
    // Flags that cannot be read are not written back: -1 would turn on
    // O_APPEND, and every write would land at the end.
    const int status = ::fcntl(output_.get(), F_GETFL);
    if (status < 0 || ::fcntl(output_.get(), F_SETFL, status & ~O_NONBLOCK) != 0) throw CreateError(name_);
    stageInPlace();
}

void AtomicSave::stageInPlace() {
    temporary_.reset();
    cleanup_.removeNow();
    named_ = false;
    // Without reading the old content it could not be put back.
    if (!outputReadable_) throw CreateError(name_);
    staged_ = memoryFile();
    if (!staged_.valid()) throw CreateError(name_);
    mode_ = Mode::InPlace;
}

// A replacement that carries the old file's owner, permissions and
// attributes; false, with no temporary left, where it cannot.
bool AtomicSave::prepareReplacement() {
    if (!openTemporary(0600)) return false;
    struct stat fresh {};
    bool carried = ::fstat(temporary_.get(), &fresh) == 0;
    // Owner first: changing it may clear set-id bits.
    if (carried && (fresh.st_uid != old_.st_uid || fresh.st_gid != old_.st_gid)) {
        carried = system::changeOwner(temporary_.get(), fresh.st_uid == old_.st_uid ? static_cast<uid_t>(-1) : old_.st_uid,
                              fresh.st_gid == old_.st_gid ? static_cast<gid_t>(-1) : old_.st_gid) == 0;
    }
    carried = carried && ::fchmod(temporary_.get(), old_.st_mode & 07777) == 0 && hasMode(temporary_.get(), old_.st_mode);
    carried = carried && copyAttributes(output_.get(), temporary_.get());
    carried = carried && copyInodeFlags(output_.get(), temporary_.get());
    if (carried) return true;
    temporary_.reset();
    cleanup_.removeNow();
    named_ = false;
    anonymous_ = false;
    return false;
}

bool AtomicSave::openTemporary(mode_t permissions) {
    if (canNameAnonymousFiles()) {
        temporary_ = system::UniqueFd(system::openAnonymousFile(folder_.get(), O_WRONLY | O_CLOEXEC, permissions));
        if (temporary_.valid()) {
            anonymous_ = true;
            return true;
        }
        // Only a file system without anonymous files goes on to a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    }
    return openNamedTemporary(permissions);
}

bool AtomicSave::openNamedTemporary(mode_t permissions) {
    tidyFolder();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaries::freshName();
        if (!cleanup_.arm(folder_.get(), name)) return false;
        temporary_ = system::UniqueFd(
            ::openat(folder_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions));
        if (temporary_.valid() && temporaries::claim(folder_.get(), name, temporary_.get())) {
            temporaryName_ = name;
            named_ = true;
            return true;
        }
        // Taken for stale by another save between its creation and its
        // lock, or the lock or the check failed: removed while the name
        // still holds the file made here (the other save removes only that
        // file too); another name.
        if (temporary_.valid() && namesFile(folder_.get(), name, temporary_.get())) {
            cleanup_.removeNow();
        } else {
            cleanup_.disarm();
        }
        if (!temporary_.valid() && errno != EEXIST) return false;
        temporary_.reset();
    }
    return false;
}

void AtomicSave::tidyFolder() {
    const auto start = std::chrono::steady_clock::now();
    temporaries::removeStale(folder_.get());
    tidied_ += std::chrono::steady_clock::now() - start;
}

void AtomicSave::write(const char* data, std::size_t size) {
    const int fd = mode_ == Mode::InPlace ? staged_.get() : temporary_.get();
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) throw WriteError();
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

void AtomicSave::commit() {
    if (mode_ == Mode::InPlace) {
        commitInPlace();
    } else {
        commitReplacement();
    }
}

void AtomicSave::commitInPlace() {
    const off_t newSize = ::lseek(staged_.get(), 0, SEEK_END);
    if (newSize < 0) throw WriteError();
    // Another save of the same file, or any program holding a lock on it, is
    // waited for only briefly; then this save is refused, nothing changed.
    // Time spent on others' temporaries counts, so no user makes the save
    // wait longer than that in all.
    const auto mostWait = locks::kLongestWait - std::chrono::duration_cast<std::chrono::milliseconds>(tidied_);
    if (!locks::lockWithin(output_.get(), std::max(mostWait, std::chrono::milliseconds{0}))) throw CreateError(name_);
    struct stat now {};
    if (::fstat(output_.get(), &now) != 0) throw WriteError();
    // Nothing is overwritten unless the old content can come back, and both
    // the new bytes and, after a failure, the old ones find room.
    const KeptContent kept(folder_.get(), output_.get(), now.st_size);
    if (!kept.valid()) throw WriteError();
    room::Rewrite room(output_.get(), newSize, now);
    if (!room.made()) throw WriteError();

    const signals::Deferred termination(cleanup_);
    // The size is set only to cut the file: FUSE FAT lets a file grow by
    // writing alone, and refuses to set the size it already has.
    const auto written = [&] {
        struct stat after {};
        return ranges::copy(staged_.get(), output_.get(), {0, newSize}) && ::fstat(output_.get(), &after) == 0 &&
               (after.st_size == newSize || ::ftruncate(output_.get(), newSize) == 0) &&
               (::fdatasync(output_.get()) == 0 || cannotSync(errno));
    };
    if (written()) {
        committed_ = true;
        return;
    }
    // Never a half file: the old content goes back as it was, and the room
    // taken for the new content is given back.
    const bool putBack = kept.putBack(output_.get(), newSize);
    room.giveBack();
    if (putBack) ::fdatasync(output_.get());
    throw WriteError();
}

void AtomicSave::commitReplacement() {
    // Flush to disk before the rename, so a crash never leaves a short file
    // under the output's name.
    if (::fdatasync(temporary_.get()) != 0 && !cannotSync(errno)) throw WriteError();
    if (anonymous_) nameAnonymousTemporary();
    // The writer's lock lives as long as one descriptor of the temporary: it
    // must outlast the rename, or a save meanwhile could take the file for
    // stale. Closing the other still reports a delayed write error.
    const system::UniqueFd lockHolder(::fcntl(temporary_.get(), F_DUPFD_CLOEXEC, 0));
    if (!lockHolder.valid() || !temporary_.close()) throw WriteError();
    if (named_) {
        if (::renameat(folder_.get(), temporaryName_.c_str(), folder_.get(), base_.c_str()) != 0) {
            throw CreateError(name_);
        }
        cleanup_.disarm();
        named_ = false;
    }
    syncFolder();
}

void AtomicSave::nameAnonymousTemporary() {
    const std::string self = "/proc/self/fd/" + std::to_string(temporary_.get());
    if (mode_ == Mode::Create) {
        // Nothing to replace: the file gets its final name in one step.
        if (::linkat(AT_FDCWD, self.c_str(), folder_.get(), base_.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
        if (errno != EEXIST) throw CreateError(name_);  // another save got there first: replace it
    }
    // A link cannot replace a file; a rename can. The name exists only
    // between the two calls, and a signal meanwhile removes it; it is locked
    // before it exists, so no other save takes it for stale.
    if (!temporaries::lockAsWriter(temporary_.get())) throw CreateError(name_);
    tidyFolder();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaries::freshName();
        if (!cleanup_.arm(folder_.get(), name)) throw CreateError(name_);
        if (::linkat(AT_FDCWD, self.c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporaryName_ = name;
            named_ = true;
            return;
        }
        cleanup_.disarm();
        if (errno != EEXIST) throw CreateError(name_);
    }
    throw CreateError(name_);
}

void AtomicSave::removeCreatedFile() noexcept {
    // A save that created the file through a dangling link and then failed
    // leaves no empty file there: removed while it is still empty and the
    // link names it directly, so nothing another program wrote goes.
    if (!createdThroughLink_ || !output_.valid()) return;
    struct stat mine {};
    if (::fstat(output_.get(), &mine) != 0 || !S_ISREG(mine.st_mode) || mine.st_size != 0) return;
    char target[4096];
    const ssize_t length = ::readlinkat(folder_.get(), base_.c_str(), target, sizeof target - 1);
    if (length <= 0) return;
    target[length] = '\0';
    struct stat named {};
    if (::fstatat(folder_.get(), target, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == mine.st_dev &&
        named.st_ino == mine.st_ino) {
        ::unlinkat(folder_.get(), target, 0);
    }
}

void AtomicSave::syncFolder() {
    // The new name is only safe from a power loss once its folder is on disk.
    if (!folderReadable_) return;  // a folder we may not read cannot be flushed by us
    if (::fsync(folder_.get()) != 0 && !cannotSync(errno)) throw WriteError();
}

}  // namespace orbelin
