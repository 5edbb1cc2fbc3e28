#pragma once
// Saving a file so that no failure, signal or power loss can cost data, and
// the file system's own rules decide what may be written.
#include <sys/stat.h>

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
// Who may write is the kernel's decision: an existing output is opened for
// writing through `path` as any program would open it (no create, no
// truncate, non-blocking), so link protection, permission bits, ACLs,
// read-only mounts and immutable files all apply; a refusal is CreateError
// and changes nothing. Refused besides: anything but a regular file (pipe,
// socket, device, folder), the file the lines came from under any name, and
// a file with no write bit at all (root passes the bits, not this).
//
// How the bytes arrive:
// - Replaced: a temporary file in the output's folder is written, flushed,
//   given the old file's owner, permissions, extended attributes and ACL, and
//   renamed over the output; the folder is flushed too. A new output is made
//   the same way.
// - In place: where a replacement could not carry everything the output has
//   (it is reached through a symbolic link, has a second hard link, an owner
//   the saver cannot give, an attribute that cannot be copied) or the folder
//   takes no temporary, the new bytes are staged in memory, then written over
//   the existing file, its old content kept aside and put back if the write
//   fails. Termination signals wait until that is done. A symbolic link to a
//   file that does not exist yet has it created through the link, where the
//   kernel allows that, and filled the same way.
//
// Temporaries have no name where the file system offers anonymous files
// (O_TMPFILE), and otherwise one that SIGTERM, SIGINT and SIGHUP remove. A
// named temporary left by a killed program names its writer
// (".orbelin-<boot>-<pid>-<start>-<random>"); a later save in that folder
// removes it once that writer is gone.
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
    // For tests: changing a temporary's owner fails with `error` (0: as the
    // system decides), as it does on file systems without owners.
    static void failOwnerChangesWith(int error);

private:
    enum class Mode { Create, Replace, InPlace };

    void openExisting(const FileIdentity& input, bool throughLink);
    void createThroughLink(const FileIdentity& input);
    void stageInPlace();
    bool prepareReplacement();
    bool openTemporary(mode_t permissions);
    bool openNamedTemporary(mode_t permissions);
    void nameAnonymousTemporary();
    void commitInPlace();
    void commitReplacement();
    void syncFolder();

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
    std::string temporaryName_;
};

}  // namespace orbelin
