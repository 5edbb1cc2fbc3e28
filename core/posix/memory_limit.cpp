// How much memory this process may still take before its control group's
// limit has the kernel end it. The kernel ends a process of a group past its
// memory limit (SIGKILL) instead of failing an allocation, so a load that
// would pass the limit has to be refused before it starts.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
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

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool numberIn(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoull(text);
    return true;
}

// A field of memory.stat ("file" or "total_cache"): memory the kernel takes
// back from the page cache before it ends anyone.
std::uint64_t statField(const std::string& folder, const std::string& name) {
    std::ifstream in(folder + "/memory.stat");
    std::string key;
    std::uint64_t value = 0;
    while (in >> key >> value) {
        if (key == name) return value;
    }
    return 0;
}

std::vector<Hierarchy> memoryHierarchies() {
    std::vector<Hierarchy> found;
    std::ifstream in("/proc/self/mountinfo");
    for (std::string line; std::getline(in, line);) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, field;
        fields >> id >> parent >> device >> root >> mountPoint;
        while (fields >> field && field != "-") {
        }
        std::string type, source, options;
        fields >> type >> source >> options;
        if (type == "cgroup2") found.push_back({true, mountPoint, root});
        if (type == "cgroup" && ("," + options + ",").find(",memory,") != std::string::npos) {
            found.push_back({false, mountPoint, root});
        }
    }
    return found;
}

// This process's group in `h`, as a folder under its mount point.
std::string groupFolder(const Hierarchy& h) {
    std::ifstream in("/proc/self/cgroup");
    for (std::string line; std::getline(in, line);) {
        // id:controllers:path; v2 has id 0 and no controllers.
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const bool matches = h.v2 ? line.compare(0, first, "0") == 0 && controllers.empty()
                                  : ("," + controllers + ",").find(",memory,") != std::string::npos;
        if (!matches) continue;
        std::string path = line.substr(second + 1);
        if (h.root != "/" && path.compare(0, h.root.size(), h.root) == 0) path.erase(0, h.root.size());
        return h.mountPoint + (path == "/" ? "" : path);
    }
    return {};
}

// Room under the limits of `folder` and every group above it up to `top`.
std::uint64_t headroomUnder(std::string folder, const std::string& top, bool v2) {
    std::uint64_t room = kNoLimit;
    for (;;) {
        std::uint64_t limit = 0;
        std::uint64_t used = 0;
        const bool limited = v2 ? numberIn(firstLine(folder + "/memory.max"), limit)
                                : numberIn(firstLine(folder + "/memory.limit_in_bytes"), limit) && limit < kV1NoLimit;
        if (limited && numberIn(firstLine(folder + (v2 ? "/memory.current" : "/memory.usage_in_bytes")), used)) {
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
