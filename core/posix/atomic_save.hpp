#pragma once
// Saving a file so that no failure, signal or power loss can cost data.
#include <csignal>
#include <cstddef>
#include <string>

#include "orbelin/line_list.hpp"
#include "signal_guards.hpp"

namespace orbelin {

// An output file that replaces `path` only on commit(). The bytes go to a
// temporary file in the output's folder, which is flushed to disk and then
// renamed over the output, and the folder is flushed too. Until commit() any
// earlier file at `path` is untouched, and no temporary file outlives the
// object or the program: where the file system offers anonymous files the
// temporary has no name until the rename; elsewhere its name is removed on
// SIGTERM, SIGINT and SIGHUP. Device files and pipes cannot be replaced, so
// they are written directly.
//
// A symbolic link at `path` is followed, even to a file that does not exist
// yet; the link stays. The output is refused when it is `input`, the file the
// lines came from, under whatever name.
class AtomicSave {
public:
    AtomicSave(const std::string& path, const FileIdentity& input);  // throws CreateError
    ~AtomicSave();
    AtomicSave(const AtomicSave&) = delete;
    AtomicSave& operator=(const AtomicSave&) = delete;

    void write(const char* data, std::size_t size);  // throws WriteError
    void commit();                                    // throws WriteError or CreateError

    // For tests: use named temporary files even where anonymous ones work.
    static void setAnonymousTemporaries(bool allowed);

private:
    void openTemporary(const std::string& folder);
    void linkAnonymousTemporary();
    void renameIntoPlace(const std::string& temporary);

    signals::Ignored fileSizeSignal_{SIGXFSZ};  // past a size limit, write fails instead
    signals::RemoveOnTermination cleanup_;
    std::string name_;       // the output's name, as errors report it
    std::string target_;     // the file replaced (at the end of any links)
    std::string folder_;
    std::string namedTemp_;  // the temporary's name while it has one
    bool anonymous_ = false;
    bool direct_ = false;    // a device or pipe, written in place
    bool targetExists_ = false;
    int fd_ = -1;
};

}  // namespace orbelin
