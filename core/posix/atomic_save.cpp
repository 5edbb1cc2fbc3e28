#include "atomic_save.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <random>

#include "orbelin/errors.hpp"

namespace orbelin {

namespace {

bool anonymousAllowed = true;

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where writing through `path` would land: the end of its chain of symbolic
// links, which need not exist yet.
std::string followLinks(const std::string& path, const std::string& name) {
    std::string at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(at.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) throw CreateError(name);
        const std::string next(target, static_cast<std::size_t>(length));
        at = next.front() == '/' ? next : folderOf(at) + "/" + next;
    }
    throw CreateError(name);  // a loop of links
}

// Short, so any name the file system accepts for the output can be saved.
std::string temporaryNameIn(const std::string& folder) {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = folder + "/.orbelin-";
    for (int i = 0; i < 8; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

bool isSameFile(const struct stat& st, const FileIdentity& file) {
    return file.known && static_cast<std::uint64_t>(st.st_dev) == file.device &&
           static_cast<std::uint64_t>(st.st_ino) == file.inode;
}

// Anonymous files are given a name through /proc.
bool canNameAnonymousFiles() { return anonymousAllowed && ::access("/proc/self/fd", F_OK) == 0; }

}  // namespace

void AtomicSave::setAnonymousTemporaries(bool allowed) { anonymousAllowed = allowed; }

AtomicSave::AtomicSave(const std::string& path, const FileIdentity& input)
    : name_(path), target_(followLinks(path, path)), folder_(folderOf(target_)) {
    struct stat existing {};
    targetExists_ = ::stat(target_.c_str(), &existing) == 0;
    if (targetExists_) {
        if (S_ISDIR(existing.st_mode) || isSameFile(existing, input)) throw CreateError(name_);
        // Permission bits do not stop root, but a read-only output is still a
        // refusal the user asked for.
        if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) throw CreateError(name_);
        if (!S_ISREG(existing.st_mode)) {
            // A pipe nobody reads would block the open: refuse it instead.
            fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
            if (fd_ < 0) throw CreateError(name_);
            ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
            direct_ = true;
            return;
        }
    }
    openTemporary(folder_);
    if (targetExists_) {
        // The new file takes the old one's owner and permissions; chown first,
        // as it may clear set-id bits. Only root may give a file away (EPERM),
        // and an owner this system cannot name (EINVAL) stays with us.
        if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0 && errno != EPERM && errno != EINVAL) {
            throw CreateError(name_);
        }
        if (::fchmod(fd_, existing.st_mode & 07777) != 0 && errno != EPERM) throw CreateError(name_);
    }
}

void AtomicSave::openTemporary(const std::string& folder) {
    if (canNameAnonymousFiles()) {
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            anonymous_ = true;
            return;
        }
        // Only a file system without anonymous files goes on to a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) throw CreateError(name_);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = temporaryNameIn(folder);
        if (!cleanup_.arm(temporary)) throw CreateError(name_);
        fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            namedTemp_ = temporary;
            return;
        }
        cleanup_.disarm();
        if (errno != EEXIST) throw CreateError(name_);
    }
    throw CreateError(name_);
}

AtomicSave::~AtomicSave() {
    if (fd_ >= 0) ::close(fd_);
    if (!namedTemp_.empty()) ::unlink(namedTemp_.c_str());
    cleanup_.disarm();
}

void AtomicSave::write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd_, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) throw WriteError();
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

void AtomicSave::commit() {
    // Flush to disk before the rename, so a crash never leaves a short file
    // under the output's name. Devices that cannot sync are not an error.
    if (::fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) throw WriteError();
    if (anonymous_) linkAnonymousTemporary();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw WriteError();
    if (direct_) return;
    if (!namedTemp_.empty()) renameIntoPlace(namedTemp_);

    // The new name is only safe from a power loss once its folder is on disk.
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;  // a folder we may not read cannot be flushed by us
    const bool synced = ::fsync(folder) == 0 || errno == EINVAL || errno == EROFS;
    ::close(folder);
    if (!synced) throw WriteError();
}

void AtomicSave::linkAnonymousTemporary() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (!targetExists_) {
        // Nothing to replace: the file gets its final name in one step.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
        if (errno != EEXIST) throw CreateError(name_);
    }
    // A link cannot replace a file; a rename can. The name exists only
    // between the two calls, and a signal meanwhile removes it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = temporaryNameIn(folder_);
        if (!cleanup_.arm(temporary)) throw CreateError(name_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            namedTemp_ = temporary;
            return;
        }
        cleanup_.disarm();
        if (errno != EEXIST) throw CreateError(name_);
    }
    throw CreateError(name_);
}

void AtomicSave::renameIntoPlace(const std::string& temporary) {
    if (::rename(temporary.c_str(), target_.c_str()) != 0) throw CreateError(name_);
    namedTemp_.clear();
    cleanup_.disarm();
}

}  // namespace orbelin
