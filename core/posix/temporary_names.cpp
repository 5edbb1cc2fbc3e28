#include "temporary_names.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <vector>

#include "reopen.hpp"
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

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLowerOrDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'z'); }

// The name's fields after the prefix, as an earlier version wrote them.
std::vector<std::string_view> fieldsOf(std::string_view name) {
    std::vector<std::string_view> fields;
    for (std::size_t dash; (dash = name.find('-')) != std::string_view::npos;) {
        fields.push_back(name.substr(0, dash));
        name.remove_prefix(dash + 1);
    }
    fields.push_back(name);
    return fields;
}

// An open file description's lock on the whole file: it holds across
// machines on network file systems, and only ends with the last descriptor.
bool lockWhole(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

void removeIfStale(int folder, const std::string& name) {
    const system::UniqueFd found(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat seen {};
    if (!found.valid() || ::fstat(found.get(), &seen) != 0 || !S_ISREG(seen.st_mode)) return;
    const system::UniqueFd file = system::reopen(found.get(), O_WRONLY, folder, name.c_str());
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
    if (name.size() == kRandomLength && allOf(name, isLowerOrDigit)) return true;
    const std::vector<std::string_view> fields = fieldsOf(name);
    return fields.size() == 4 && allOf(fields[0], isLowerOrDigit) && allOf(fields[1], isDigit) &&
           allOf(fields[2], isDigit) && allOf(fields[3], isLowerOrDigit);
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
        const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listing < 0) return;
        DIR* entries = ::fdopendir(listing);
        if (entries == nullptr) {
            ::close(listing);
            return;
        }
        std::vector<std::string> ours;
        while (const dirent* entry = ::readdir(entries)) {
            if (isOurs(entry->d_name)) ours.emplace_back(entry->d_name);
        }
        ::closedir(entries);
        for (const std::string& name : ours) removeIfStale(folder, name);
    } catch (...) {
        // Out of memory while tidying up: the save itself goes on.
    }
}

}  // namespace orbelin::temporaries
