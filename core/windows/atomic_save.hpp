#pragma once
// Saving a file so that no failure or killed program can cost data.
#include <cstddef>
#include <string>

#include "orbelin/line_list.hpp"

namespace orbelin {

// An output file that replaces `path` only on commit(). The bytes go to a
// hidden temporary file in the output's folder, marked so that the system
// deletes it when it is closed, however the program ends. commit() flushes
// it to disk, gives it the old file's attributes, creation time and access
// rights, unmarks it and renames it onto the output in one step, so the
// output's name holds the old file or the new one at every moment; a
// program killed between the unmarking and the rename leaves the temporary,
// which the next save in that folder removes. Until commit() any earlier
// file at `path` is untouched. An output another program has open for
// writing is CreateError, whether or not it lets the file be replaced.
// Each step that another program's handle or lock refuses (one that does
// not let the output be replaced or read, a writer, a lock) is tried again
// for a short while (held_files.hpp), as a virus scanner or an indexer
// lets go soon; a file still held then is CreateError.
//
// Rewritten in place instead, where a replacement would damage what the
// output is: a name that is a symbolic link, junction or other reparse
// point (a rename would put a plain file in the link's place), and a file with a second
// hard link (it would be split in two). The file is opened through its
// name at construction, sharing reading only: another program writing it
// is CreateError once the wait is over. At commit() a lock another program
// holds on its bytes is waited for as long (then CreateError); the old content is
// copied to a second hidden temporary and room for the new bytes and the
// old ones' return made sure before the first byte changes; the new bytes go over the file, which is
// cut to their length and flushed. If that fails the old content is written
// back and commit() throws WriteError. The link and its target stay where
// they are, and every name of the file shows the new bytes.
//
// Refused (CreateError): the input file `input` under whatever name, a
// folder, a read-only file, and anything that is not a file on a disk
// (devices such as NUL or COM1, pipes).
class AtomicSave {
public:
    AtomicSave(const std::string& path, const FileIdentity& input);  // throws CreateError
    ~AtomicSave();
    AtomicSave(const AtomicSave&) = delete;
    AtomicSave& operator=(const AtomicSave&) = delete;

    void write(const char* data, std::size_t size);  // throws WriteError
    void commit();                                    // throws WriteError or CreateError


private:
    void checkExistingOutput(const FileIdentity& input);
    void openForRewrite(const FileIdentity& inspected);
    void* openTemporary(std::wstring& name);
    void commitReplacement();
    void commitInPlace();
    bool takeLook();

    std::string name_;        // the output's name, as errors report it
    std::wstring target_;     // the output, as the wide calls take it
    std::wstring folder_;
    std::wstring temporary_;  // deleted by the system when closed, until it is renamed
    bool targetExists_ = false;
    unsigned long targetAttributes_ = 0;
    bool inPlace_ = false;
    void* handle_;  // the temporary: the new file, or the new bytes staged for a rewrite in place
    void* output_;  // in place: the existing file, open through its name
};

}  // namespace orbelin
