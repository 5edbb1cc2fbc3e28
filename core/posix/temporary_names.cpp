#include "temporary_names.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <random>
#include <vector>

namespace orbelin::temporaries {

namespace {

constexpr std::string_view kPrefix = ".orbelin-";

std::string readSmallFile(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

std::string bootTag() {
    static const std::string tag = [] {
        const std::string id = readSmallFile("/proc/sys/kernel/random/boot_id");
        return id.size() >= 8 ? id.substr(0, 8) : std::string("0");
    }();
    return tag;
}

// The start time of process `pid`, field 22 of its stat file; empty if unknown.
std::string startTimeOf(const std::string& pid) {
    const std::string stat = readSmallFile("/proc/" + pid + "/stat");
    std::size_t at = stat.rfind(')');  // the command name may hold anything
    if (at == std::string::npos) return {};
    for (int field = 2; field < 22; ++field) {
        at = stat.find(' ', at + 1);
        if (at == std::string::npos) return {};
    }
    const std::size_t end = stat.find(' ', at + 1);
    return stat.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

std::vector<std::string_view> fieldsOf(std::string_view name) {
    std::vector<std::string_view> fields;
    name.remove_prefix(kPrefix.size());
    for (std::size_t dash; (dash = name.find('-')) != std::string_view::npos;) {
        fields.push_back(name.substr(0, dash));
        name.remove_prefix(dash + 1);
    }
    fields.push_back(name);
    return fields;
}

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::string freshName() {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::string pid = std::to_string(::getpid());
    std::string name = std::string(kPrefix) + bootTag() + "-" + pid + "-" + startTimeOf(pid) + "-";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

bool isStale(std::string_view name) {
    if (name.substr(0, kPrefix.size()) != kPrefix) return false;
    const std::vector<std::string_view> fields = fieldsOf(name);
    if (fields.size() != 4 || !allDigits(fields[1]) || !allDigits(fields[2])) return false;
    if (fields[0] != bootTag()) return true;  // written before this boot
    pid_t pid = 0;
    if (std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), pid).ec != std::errc() || pid <= 0) {
        return false;
    }
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    // Alive (or another user's): the writer only if it started when the name says.
    const std::string started = startTimeOf(std::string(fields[1]));
    return !started.empty() && started != fields[2];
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
        std::vector<std::string> stale;
        while (const dirent* entry = ::readdir(entries)) {
            if (isStale(entry->d_name)) stale.emplace_back(entry->d_name);
        }
        ::closedir(entries);
        for (const std::string& name : stale) {
            struct stat st {};
            if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
                ::unlinkat(folder, name.c_str(), 0);
            }
        }
    } catch (...) {
        // Out of memory while tidying up: the save itself goes on.
    }
}

}  // namespace orbelin::temporaries
