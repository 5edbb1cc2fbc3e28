#include "temporary_names.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <vector>

#include "reopen.hpp"
#include "sticky_folders.hpp"
#include "unique_fd.hpp"

namespace orbelin::temporaries {

namespace {

constexpr std::string_view kPrefix = ".orbelin-";
constexpr std::size_t kRandomLength = 16;

bool allOf(std::string_view text, bool (*accepted)(char)) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!accepted(c)) return false;
    }
    return true;
}

bool isLowerOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

// An open file description's lock on the whole file: it holds across
// machines on network file systems, and only ends with the last descriptor.
bool lockWhole(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

void removeIfStale(int folder, const struct stat& folderStatus, const std::string& name) {
    const system::UniqueFd found(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat seen {};
    if (!found.valid() || ::fstat(found.get(), &seen) != 0 || !S_ISREG(seen.st_mode)) return;
    // Ours never has a second name, and is never a third user's in a shared
    // sticky folder: such a file is someone else's, whatever its name.
    if (seen.st_nlink != 1 || !sticky::mayUse(folderStatus, seen, ::geteuid())) return;
    // Never waited for: one that cannot be opened at once (another user's
    // lease on it) is not tidied this time.
    const system::UniqueFd file = system::reopen(found.get(), O_WRONLY);
    if (!file.valid() || !lockWhole(file.get())) return;  // not ours to open, or its writer is alive
    // Locked by us now, so no writer takes it up; removed only if the name
    // still holds that same file.
    struct stat named {};
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(named, seen)) {
        ::unlinkat(folder, name.c_str(), 0);
    }
}

}  // namespace

std::string freshName() {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name(kPrefix);
    for (std::size_t i = 0; i < kRandomLength; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

bool isOurs(std::string_view name) {
    if (name.substr(0, kPrefix.size()) != kPrefix) return false;
    name.remove_prefix(kPrefix.size());
    return name.size() == kRandomLength && allOf(name, isLowerOrDigit);
}

bool lockAsWriter(int fd) {
    if (lockWhole(fd)) return true;
    // A file system without such locks: nothing there can prove a writer
    // gone, so no save removes the file.
    return errno != EAGAIN && errno != EACCES;
}

bool claim(int folder, const std::string& name, int fd) {
    if (!lockAsWriter(fd)) return false;
    struct stat mine {};
    struct stat named {};
    return ::fstat(fd, &mine) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(mine, named);
}

void removeStale(int folder) noexcept {
    try {
        struct stat folderStatus {};
        if (::fstat(folder, &folderStatus) != 0) return;
        const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listing < 0) return;
        DIR* entries = ::fdopendir(listing);
        if (entries == nullptr) {
            ::close(listing);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kLongestTidying;
        const auto late = [&] { return std::chrono::steady_clock::now() >= deadline; };
        std::vector<std::string> ours;
        while (const dirent* entry = ::readdir(entries)) {
            if (isOurs(entry->d_name)) ours.emplace_back(entry->d_name);
            if (late()) break;
        }
        ::closedir(entries);
        for (const std::string& name : ours) {
            if (late()) break;
            removeIfStale(folder, folderStatus, name);
        }
    } catch (...) {
        // Out of memory while tidying up: the save itself goes on.
    }
}

}  // namespace orbelin::temporaries
