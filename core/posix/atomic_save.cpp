#include "atomic_save.hpp"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string_view>

#include "file_system.hpp"
#include "orbelin/errors.hpp"

namespace orbelin {

namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr const char* kAccessAcl = "system.posix_acl_access";
// Looks at the output's name before a name that keeps changing is refused.
constexpr int kLooks = 16;

// ".orbelin-" and 16 random letters and digits: hidden, and never a name a
// user would give a file.
std::string freshTemporaryName() {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".orbelin-";
    for (int i = 0; i < 16; ++i) name += kLetters[random() % kLetters.size()];
    return name;
}

bool isSameFile(const struct stat& st, const FileIdentity& file) {
    return file.known && static_cast<std::uint64_t>(st.st_dev) == file.device &&
           static_cast<std::uint64_t>(st.st_ino) == file.inode;
}

// Errors of fsync that only say a file cannot be flushed, not that data was lost.
bool cannotSync(int error) { return error == EINVAL || error == EROFS; }

// Anonymous files are given a name through /proc (linkat(2)).
bool canNameAnonymousFiles() { return ::access("/proc/self/fd", F_OK) == 0; }

bool noAttributesHere(int error) { return error == ENOTSUP || error == ENODATA; }

// Gives `to` the access ACL of `from`, or none if `from` has none (what the
// folder's default gave the new file goes). False only where an ACL of the
// old file could not be read or given.
bool copyAccessAcl(int from, int to) {
    const ssize_t size = ::fgetxattr(from, kAccessAcl, nullptr, 0);
    if (size < 0) {
        if (!noAttributesHere(errno)) return false;
        return ::fremovexattr(to, kAccessAcl) == 0 || noAttributesHere(errno);
    }
    std::string acl(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(from, kAccessAcl, acl.data(), acl.size());
    return got >= 0 && ::fsetxattr(to, kAccessAcl, acl.data(), static_cast<std::size_t>(got), 0) == 0;
}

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

    // What is at the name decides, looked at itself, never through a link.
    // Another save may rename its file in meanwhile: a name that changes
    // between the look and the reading of the old file's ACL is looked at
    // again, a few times.
    for (int look = 1;; ++look) {
        struct stat old {};
        if (::fstatat(folder_.get(), base_.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) throw CreateError(name_);
            openTemporary(nullptr, -1);
            return;
        }
        if (S_ISLNK(old.st_mode)) {
            openTemporary(nullptr, -1);
            return;
        }
        checkExisting(old, input);
        if (old.st_uid != ::geteuid()) {
            openTemporary(nullptr, -1);
            return;
        }
        // Read for its ACL only: never written, never waited for, never a link.
        const system::UniqueFd original(
            ::openat(folder_.get(), base_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        const bool unreadable = !original.valid() && errno == EACCES;
        const bool same = original.valid() && ::fstat(original.get(), &opened) == 0 && opened.st_dev == old.st_dev &&
                          opened.st_ino == old.st_ino;
        if (same || unreadable) {
            openTemporary(&old, original.get());
            return;
        }
        const bool changed = original.valid() || errno == ENOENT || errno == ELOOP;
        if (!changed || look == kLooks) throw CreateError(name_);
    }
}

AtomicSave::~AtomicSave() {
    if (!committed_) named_.removeNow();
}

void AtomicSave::checkExisting(const struct stat& old, const FileIdentity& input) const {
    if (!S_ISREG(old.st_mode) || isSameFile(old, input)) throw CreateError(name_);
    // The kernel's answer for this user: permission bits, ACL, immutable
    // flag, read-only mount. Root passes the bits, but a file with no write
    // bit at all is still a refusal the user asked for.
    if (::faccessat(folder_.get(), base_.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
        throw CreateError(name_);
    }
    if ((old.st_mode & kAnyWrite) == 0) throw CreateError(name_);
}

void AtomicSave::openTemporary(const struct stat* carried, int original) {
    // A replacement is made with the old file's bits, a new file as any
    // program makes one.
    const mode_t permissions = carried != nullptr ? carried->st_mode & 0777 : 0666;
    if (canNameAnonymousFiles()) {
        temporary_ = system::UniqueFd(system::openAnonymousFile(folder_.get(), O_WRONLY | O_CLOEXEC, permissions));
        // Only a file system without anonymous files goes on to a named one.
        if (!temporary_.valid() && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            throw CreateError(name_);
        }
    }
    if (!temporary_.valid()) openNamedTemporary(permissions);
    if (carried != nullptr) carryFrom(*carried, original);
}

void AtomicSave::openNamedTemporary(mode_t permissions) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = freshTemporaryName();
        if (!named_.arm(folder_.get(), name)) throw CreateError(name_);
        temporary_ = system::UniqueFd(::openat(folder_.get(), name.c_str(),
                                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions));
        if (temporary_.valid()) {
            temporaryName_ = name;
            return;
        }
        named_.disarm();  // not ours: another file has that name
        if (errno != EEXIST) break;
    }
    throw CreateError(name_);
}

// The saver's own file keeps who may use it: its group, its permission bits
// and its ACL, read from `original` (-1 where the saver may not read it).
// Where the saver cannot give the group, or read the ACL, the new file errs
// on the private side instead: no bits for a group it does not have, only
// the owner's bits for users an unread ACL may have named. Any other failure
// is a refusal, the old file untouched.
void AtomicSave::carryFrom(const struct stat& old, int original) {
    mode_t mode = old.st_mode & 07777;
    struct stat fresh {};
    if (::fstat(temporary_.get(), &fresh) != 0) throw CreateError(name_);
    if (fresh.st_gid != old.st_gid && system::changeOwner(temporary_.get(), static_cast<uid_t>(-1), old.st_gid) != 0) {
        mode &= ~(S_IRWXG | S_ISGID);
    }
    if (original < 0) {
        mode &= ~(S_IRWXG | S_IRWXO);
    } else if (!copyAccessAcl(original, temporary_.get())) {
        throw CreateError(name_);
    }
    // Made with the old bits, the file differs only where the umask took
    // some or an ACL was set; a file system with fixed modes (FAT) gave the
    // new file what it gives the old one.
    if (::fstat(temporary_.get(), &fresh) != 0) throw CreateError(name_);
    if ((fresh.st_mode & 07777) != mode && ::fchmod(temporary_.get(), mode) != 0) throw CreateError(name_);
}

void AtomicSave::write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(temporary_.get(), data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) throw WriteError();
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

void AtomicSave::commit() {
    // On disk before it takes the output's name, so a crash never leaves a
    // short file there.
    if (::fdatasync(temporary_.get()) != 0 && !cannotSync(errno)) throw WriteError();
    if (temporaryName_.empty()) nameTemporary();
    // Closing still reports a delayed write error (NFS).
    if (!temporary_.close()) throw WriteError();
    if (::renameat(folder_.get(), temporaryName_.c_str(), folder_.get(), base_.c_str()) != 0) {
        throw CreateError(name_);
    }
    named_.disarm();
    committed_ = true;
    // The new name is only safe from a power loss once its folder is on disk.
    if (folderReadable_ && ::fsync(folder_.get()) != 0 && !cannotSync(errno)) throw WriteError();
}

// An anonymous file gets a hidden name first, for the rename: a link cannot
// replace a file. The name exists only until the rename, and a signal
// meanwhile removes it.
void AtomicSave::nameTemporary() {
    const std::string self = "/proc/self/fd/" + std::to_string(temporary_.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = freshTemporaryName();
        if (!named_.arm(folder_.get(), name)) break;
        if (::linkat(AT_FDCWD, self.c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporaryName_ = name;
            return;
        }
        named_.disarm();
        if (errno != EEXIST) break;
    }
    throw CreateError(name_);
}

}  // namespace orbelin
