#pragma once
// Saving a file so that no failure or killed program can cost data.
#include <cstddef>
#include <string>

#include "old_file.hpp"
#include "orbelin/line_list.hpp"

namespace orbelin {

// An output file that replaces `path` only on commit(), the way every save
// here goes: the bytes go to a new, hidden temporary file in the output's
// folder, marked so that the system deletes it when it is closed, however
// the program ends. commit() flushes it to disk and renames it over the
// output's name in one step, so that name holds the old file or the new
// one at every moment. Nothing is ever written into an existing file.
//
// What is at the name is looked at once, at construction, through the name
// itself (old_file.hpp): a link there is replaced by the new file, never
// followed; another name (hard link) of the old file keeps the old file.
// The new file takes the old one's attributes and access rights only when
// the old one is the saver's own. Refused (CreateError), with nothing
// changed: the input file `input` under any of its names (a link to it is
// a link, replaced as any), a folder, a read-only file or one the saver may
// not write, a device or pipe.
//
// A program holding the output without letting it be replaced (a virus
// scanner, an indexer) is waited for (held_files.hpp), then the save is
// CreateError. A program killed in the instant between the temporary's
// unmarking and its rename leaves that one hidden temporary.
class AtomicSave {
public:
    AtomicSave(const std::string& path, const FileIdentity& input);  // throws CreateError
    ~AtomicSave();
    AtomicSave(const AtomicSave&) = delete;
    AtomicSave& operator=(const AtomicSave&) = delete;

    void write(const char* data, std::size_t size);  // throws WriteError
    void commit();                                    // throws WriteError or CreateError

private:
    std::string name_;     // the output's name, as errors report it
    std::wstring target_;  // the output, as the wide calls take it
    system::OldFile old_;
    void* handle_;  // the temporary: deleted by the system when closed, until it is renamed
};

}  // namespace orbelin
