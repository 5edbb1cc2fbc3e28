// How much memory this process may still take before its control group's
// limit has the kernel end it. The kernel ends a process of a group past its
// memory limit (SIGKILL) instead of failing an allocation, so a load that
// would pass the limit has to be refused before it starts.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "orbelin/memory.hpp"

namespace orbelin::memory {

namespace {

constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
// cgroup v1 says "no limit" with a number near 2^63.
constexpr std::uint64_t kV1NoLimit = std::uint64_t{1} << 62;

struct Hierarchy {
    bool v2;
    std::string mountPoint;  // where the hierarchy is mounted
    std::string root;        // the part of it the mount shows
};

// A small file of the kernel's, whole; plain reads keep the streams library
// (and the memory its pages take) out of the program.
std::string contentOf(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return text;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

bool numberIn(std::string_view text, std::uint64_t& value) {
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    value = 0;
    for (const char digit : text) value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    return true;
}

// A field of memory.stat ("file" or "total_cache"): memory the kernel takes
// back from the page cache before it ends anyone.
std::uint64_t statField(const std::string& folder, std::string_view name) {
    const std::string stat = contentOf(folder + "/memory.stat");
    for (const std::string_view line : linesOf(stat)) {
        const std::vector<std::string_view> words = wordsOf(line);
        std::uint64_t value = 0;
        if (words.size() == 2 && words[0] == name && numberIn(words[1], value)) return value;
    }
    return 0;
}

bool hasWord(std::string_view list, std::string_view word) {
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find(',', at), list.size());
        if (list.substr(at, end - at) == word) return true;
        at = end + 1;
    }
    return false;
}

std::vector<Hierarchy> memoryHierarchies() {
    std::vector<Hierarchy> found;
    const std::string mounts = contentOf("/proc/self/mountinfo");
    for (const std::string_view line : linesOf(mounts)) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const std::vector<std::string_view> words = wordsOf(line);
        const auto dash = std::find(words.begin(), words.end(), "-");
        if (words.size() < 5 || words.end() - dash < 4) continue;
        const std::string_view type = dash[1];
        const Hierarchy h{type == "cgroup2", std::string(words[4]), std::string(words[3])};
        if (type == "cgroup2" || (type == "cgroup" && hasWord(dash[3], "memory"))) found.push_back(h);
    }
    return found;
}

// This process's group in `h`, as a folder under its mount point.
std::string groupFolder(const Hierarchy& h) {
    const std::string groups = contentOf("/proc/self/cgroup");
    for (const std::string_view line : linesOf(groups)) {
        // id:controllers:path; v2 has id 0 and no controllers.
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string_view::npos || second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const bool matches = h.v2 ? line.substr(0, first) == "0" && controllers.empty() : hasWord(controllers, "memory");
        if (!matches) continue;
        std::string_view path = line.substr(second + 1);
        if (h.root != "/" && path.substr(0, h.root.size()) == h.root) path.remove_prefix(h.root.size());
        return h.mountPoint + (path == "/" ? std::string() : std::string(path));
    }
    return {};
}

// Room under the limits of `folder` and every group above it up to `top`.
std::uint64_t headroomUnder(std::string folder, const std::string& top, bool v2) {
    std::uint64_t room = kNoLimit;
    for (;;) {
        std::uint64_t limit = 0;
        std::uint64_t used = 0;
        const bool limited = v2 ? numberIn(contentOf(folder + "/memory.max"), limit)
                                : numberIn(contentOf(folder + "/memory.limit_in_bytes"), limit) && limit < kV1NoLimit;
        if (limited && numberIn(contentOf(folder + (v2 ? "/memory.current" : "/memory.usage_in_bytes")), used)) {
            const std::uint64_t cache = statField(folder, v2 ? "file" : "total_cache");
            used -= std::min(used, cache);
            room = std::min(room, limit > used ? limit - used : 0);
        }
        if (folder.size() <= top.size()) return room;
        folder.erase(std::max(folder.rfind('/'), top.size()));
    }
}

}  // namespace

std::uint64_t headroom() {
    // Mounts do not move during a run; the process's group may.
    static const std::vector<Hierarchy> hierarchies = memoryHierarchies();
    std::uint64_t room = kNoLimit;
    for (const Hierarchy& h : hierarchies) {
        const std::string folder = groupFolder(h);
        if (!folder.empty()) room = std::min(room, headroomUnder(folder, h.mountPoint, h.v2));
    }
    return room;
}

}  // namespace orbelin::memory
