#pragma once
// What is at a save's output name before the save: looked at once, through
// the name itself, so that a link there is seen as the link, never as what
// it points to.
#include <string>

#include "orbelin/line_list.hpp"

namespace orbelin::system {

class OldFile {
public:
    enum class Kind {
        Missing,  // nothing there: the new file is made as any new file
        File,     // a file (or link) the saver may write: it is replaced
        Refused,  // anything else: the save must not go on
    };

    // Looks at `path` (a full path, as widePath() makes it). Refused: a
    // folder, a device or pipe (never opened: opening a pipe connects to
    // it), a read-only file, one the saver may not write, the file `input`
    // under any name, and a name that cannot be looked at.
    OldFile(const std::wstring& path, const FileIdentity& input);
    ~OldFile();
    OldFile(const OldFile&) = delete;
    OldFile& operator=(const OldFile&) = delete;

    [[nodiscard]] Kind kind() const noexcept { return kind_; }

    // Gives `file` (open with WRITE_DAC) the attributes and access rights
    // (DACL) of the old file where that is the saver's own, and otherwise
    // those of any new file: nothing another user planted is carried. False
    // if they cannot be given.
    bool giveLookTo(void* file) const;

private:
    bool lookAt(void* file, const FileIdentity& input);

    Kind kind_ = Kind::Refused;
    unsigned long attributes_ = 0;  // carried: the saver owns the old file
    void* rights_ = nullptr;        // its security descriptor, likewise
};

}  // namespace orbelin::system
