#pragma once
// Saving a file so that no failure, signal or power loss can cost data, and
// the file system's own rules decide what may be written.
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "orbelin/line_list.hpp"
#include "signal_guards.hpp"
#include "unique_fd.hpp"

namespace orbelin {

// An output file that takes the new bytes only on commit(); until then an
// earlier file at `path` is untouched, and a save never committed leaves it
// and no temporary file.
//
// Who may write is the kernel's decision: the output is looked up once
// (following links as the kernel allows), that very file is checked and then
// opened for writing as any program would open it (no create, no truncate),
// so link protection, permission bits, ACLs, read-only mounts and immutable
// files all apply, and nothing put under the name meanwhile is opened; a
// refusal is CreateError and changes nothing. Refused besides: anything but a
// regular file (pipe, socket, device, folder), the file the lines came from
// under any name, a file with no write bit at all (root passes the bits,
// not this), a file another program holds a lease on (never waited for), a
// link or file a third user put in a shared sticky folder (sticky_folders.hpp,
// whatever the kernel's settings), and any existing output where there is no
// /proc to open the looked-up file by.
//
// How the bytes arrive:
// - Replaced: a temporary file in the output's folder is written, flushed,
//   given the old file's owner, permissions (set-group-ID checked, since
//   fchmod may drop it silently), extended attributes, ACL and inode flags, and
//   renamed over the output; the folder is flushed too. A new output is made
//   the same way.
// - In place: where a replacement could not carry everything the output has
//   (it is reached through a symbolic link, has a second hard link, an owner
//   or mode the saver or the file system cannot give, an attribute or inode
//   flag that cannot be copied) or the folder takes no temporary, the new bytes are
//   staged in memory, then written over the existing file. Before its first
//   byte changes: its lock (flock) is taken, waiting at most
//   locks::kLongestWait, less any time spent tidying others' temporaries, for
//   another holder (else CreateError); its old
//   content is kept aside (KeptContent: on disk where possible, in memory
//   only up to a bound); and room for the new bytes and the old ones' return
//   is made sure (room::Rewrite). Where either cannot be had, WriteError
//   and nothing changed. A failed write puts the old content back.
//   Termination signals wait only while the file's bytes are being replaced
//   or put back. A symbolic link to a file that does not exist yet has it
//   created through the link, where the kernel allows that, and filled the
//   same way.
//
// Temporaries have no name where the file system offers anonymous files
// (O_TMPFILE), and otherwise one that SIGTERM, SIGINT and SIGHUP remove. A
// named temporary is locked by its writer for as long as it lives; a later
// save in that folder removes one left by a killed program when it can take
// that lock (temporary_names.hpp).
class AtomicSave {
public:
    AtomicSave(const std::string& path, const FileIdentity& input);  // throws CreateError
    ~AtomicSave();
    AtomicSave(const AtomicSave&) = delete;
    AtomicSave& operator=(const AtomicSave&) = delete;

    void write(const char* data, std::size_t size);  // throws WriteError
    void commit();                                    // throws WriteError or CreateError

private:
    enum class Mode { Create, Replace, InPlace };

    bool lookUp(struct stat& entry) const;
    void openExisting(int found, const FileIdentity& input, bool throughLink);
    void createThroughLink(const FileIdentity& input);
    void stageInPlace();
    bool prepareReplacement();
    bool openTemporary(mode_t permissions);
    bool openNamedTemporary(mode_t permissions);
    void nameAnonymousTemporary();
    void tidyFolder();
    void commitInPlace();
    void commitReplacement();
    void syncFolder();
    void removeCreatedFile() noexcept;

    // Declared first so they outlive everything that may trigger them.
    signals::Ignored fileSizeSignal_{SIGXFSZ};  // past a size limit, write fails instead
    signals::Ignored pipeSignal_{SIGPIPE};
    std::string name_;  // the output's path, as errors report it
    std::string base_;  // its name inside its folder
    system::UniqueFd folder_;
    signals::RemoveOnTermination cleanup_;  // after folder_: removes by it
    system::UniqueFd output_;               // the existing output, opened for writing
    system::UniqueFd temporary_;            // the replacement being written
    system::UniqueFd staged_;               // the new bytes of an in-place save
    struct stat old_ {};
    Mode mode_ = Mode::Create;
    bool outputReadable_ = false;
    bool folderReadable_ = false;
    bool anonymous_ = false;
    bool named_ = false;  // the temporary has a name in the folder
    bool createdThroughLink_ = false;  // the output was made by this save, through a dangling link
    bool committed_ = false;
    std::string temporaryName_;
    std::chrono::steady_clock::duration tidied_{};  // spent removing others' temporaries
};

}  // namespace orbelin
