#pragma once
// Everything under a folder, name by name, as a save may change it: what
// each name is (file, link, folder, pipe...), a file's bytes, inode and mode,
// a link's own text. Comparing two says what a save changed.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "temp_dir.hpp"

namespace orbelin::testing {

struct Entry {
    mode_t mode = 0;    // type and permission bits, of the name itself
    ino_t inode = 0;
    uid_t owner = 0;
    std::string bytes;  // a file's content, a link's text
};

using Snapshot = std::map<std::string, Entry>;  // by path relative to the folder

inline Snapshot snapshotOf(const std::filesystem::path& folder) {
    Snapshot snapshot;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string path = it->path().string();
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        Entry entry{st.st_mode, st.st_ino, st.st_uid, {}};
        if (S_ISREG(st.st_mode)) entry.bytes = readFile(path);
        if (S_ISLNK(st.st_mode)) entry.bytes = std::filesystem::read_symlink(it->path(), ec).string();
        snapshot[it->path().lexically_relative(folder).string()] = entry;
    }
    return snapshot;
}

inline std::string describe(const Entry& e) {
    const char* kind = S_ISREG(e.mode) ? "file" : S_ISLNK(e.mode) ? "link" : S_ISDIR(e.mode) ? "folder" : "other";
    return std::string(kind) + " of " + std::to_string(e.bytes.size()) + " bytes, mode " +
           std::to_string(e.mode & 07777) + ", inode " + std::to_string(e.inode);
}

// What differs between `before` and `after` at any name but `except`; empty
// if nothing does.
inline std::string changesBesides(const Snapshot& before, const Snapshot& after, const std::string& except) {
    std::string changes;
    for (const auto& [name, entry] : before) {
        if (name == except) continue;
        const auto now = after.find(name);
        if (now == after.end()) {
            changes += name + " is gone; ";
        } else if (now->second.mode != entry.mode || now->second.inode != entry.inode ||
                   now->second.bytes != entry.bytes || now->second.owner != entry.owner) {
            changes += name + " was a " + describe(entry) + ", is a " + describe(now->second) + "; ";
        }
    }
    for (const auto& [name, entry] : after) {
        if (name != except && before.count(name) == 0) changes += name + " is new (" + describe(entry) + "); ";
    }
    return changes;
}

// What is wrong at `name` after a save: saved, it must be a file of its own
// holding `newBytes` (never the old file written into); refused, it must be
// just what it was, or still nothing. Empty if nothing is wrong.
inline std::string faultAtName(const Snapshot& before, const Snapshot& after, const std::string& name, bool saved,
                               const std::string& newBytes) {
    const auto old = before.find(name);
    const auto now = after.find(name);
    if (saved) {
        if (now == after.end()) return "saved, but nothing is at the name";
        if (!S_ISREG(now->second.mode)) return "saved, but the name is a " + describe(now->second);
        if (now->second.bytes != newBytes) return "saved, but the name holds " + describe(now->second);
        if (old != before.end() && now->second.inode == old->second.inode) return "written into the old file";
        return {};
    }
    if (old == before.end()) return now == after.end() ? std::string() : "refused, but a file was made";
    if (now == after.end()) return "refused, but the name is gone";
    if (describe(now->second) != describe(old->second) || now->second.bytes != old->second.bytes ||
        now->second.owner != old->second.owner) {
        return "refused, but the " + describe(old->second) + " is now a " + describe(now->second);
    }
    return {};
}

}  // namespace orbelin::testing
