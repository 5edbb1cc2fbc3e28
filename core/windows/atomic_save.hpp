#pragma once
// Saving a file so that no failure or killed program can cost data.
#include <cstddef>
#include <string>

#include "orbelin/line_list.hpp"

namespace orbelin {

// An output file that replaces `path` only on commit(). The bytes go to a
// hidden temporary file in the output's folder, opened so that the system
// deletes it when it is closed, however the program ends. commit() flushes
// it to disk, gives it a second name and puts that name in place of the
// output: ReplaceFileW over an existing file, which keeps the old file's
// attributes and access rights, or a write-through move for a new one.
// Until commit() any earlier file at `path` is untouched.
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

    // For tests: save as on a file system without hard links (FAT, exFAT),
    // through a copy of the temporary.
    static void setHardLinks(bool allowed);

private:
    void checkExistingOutput(const FileIdentity& input);
    void openTemporary();
    void copyToNamedFile(unsigned long attributes);
    void putInPlace(const std::wstring& named);

    std::string name_;        // the output's name, as errors report it
    std::wstring target_;     // the output, as the wide calls take it
    std::wstring folder_;
    std::wstring temporary_;  // deleted by the system when closed
    std::wstring kept_;       // the temporary's second name, while it has one
    bool targetExists_ = false;
    unsigned long targetAttributes_ = 0;
    void* handle_;
};

}  // namespace orbelin
