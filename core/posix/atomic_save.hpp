#pragma once
// Saving a file the one way that never costs data: a new file is written
// beside the output, flushed, and renamed over the output's name in one
// step. Nothing is ever written into an existing file, and no link is
// followed: until the rename whatever was at the name is untouched, after it
// the name holds the whole new file.
#include <sys/stat.h>

#include <csignal>
#include <cstddef>
#include <string>

#include "orbelin/line_list.hpp"
#include "signal_guards.hpp"
#include "unique_fd.hpp"

namespace orbelin {

// What is at the output's name is looked at once, without following it:
// - nothing, or a symbolic link (to anything or nothing): the new file is
//   made as any program makes one (0666 less the umask, the folder's default
//   ACL); a link itself is replaced, what it points to is never opened.
// - a regular file the saver may write: replaced, under this name only (its
//   other hard links keep the old file). Its permission bits, group and ACL
//   are carried when the saver owns it; otherwise the new file is made as
//   above, so nothing of a file another user put there is given to the
//   output. What is not carried: the owner, other extended attributes,
//   inode flags, times.
// - a regular file the saver may not write (permissions, ACL, immutable,
//   read-only mount, or no write bit at all, which root passes), the input
//   under any name, a folder, pipe, socket or device: CreateError, nothing
//   opened. So is a folder that takes no new file, and a rename the kernel
//   refuses (a sticky folder's file or link of another user).
//
// The temporary is anonymous (O_TMPFILE) where the file system has that, so
// nothing is left even by SIGKILL; otherwise it is ".orbelin-" and random
// letters, removed on any failure and on SIGTERM, SIGINT and SIGHUP.
class AtomicSave {
public:
    AtomicSave(const std::string& path, const FileIdentity& input);  // throws CreateError
    ~AtomicSave();
    AtomicSave(const AtomicSave&) = delete;
    AtomicSave& operator=(const AtomicSave&) = delete;

    void write(const char* data, std::size_t size);  // throws WriteError
    void commit();                                    // throws WriteError or CreateError

private:
    void checkExisting(const struct stat& old, const FileIdentity& input) const;
    void openTemporary(const struct stat* carried, int original);
    void openNamedTemporary(mode_t permissions);
    void carryFrom(const struct stat& old, int original);
    void nameTemporary();

    // Declared first so they outlive everything that may trigger them.
    signals::Ignored fileSizeSignal_{SIGXFSZ};  // past a size limit, write fails instead
    signals::Ignored pipeSignal_{SIGPIPE};
    std::string name_;  // the output's path, as errors report it
    std::string base_;  // its name inside its folder
    system::UniqueFd folder_;
    bool folderReadable_ = false;         // else opened O_PATH: cannot be flushed
    signals::RemoveOnTermination named_;  // after folder_: removes by it
    std::string temporaryName_;           // while the temporary has a name
    system::UniqueFd temporary_;
    bool committed_ = false;
};

}  // namespace orbelin
