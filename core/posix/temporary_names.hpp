#pragma once
// Names of the temporary files a save gives a name to, telling which program
// wrote them, so that one left by a killed program can be recognised and
// removed by a later save, and one still being written is left alone.
#include <string>
#include <string_view>

namespace orbelin::temporaries {

// ".orbelin-<boot>-<pid>-<start>-<random>": the boot it was written in (the
// first 8 hex digits of the kernel's boot id), the writer's process id and
// its start time (clock ticks after boot, so a reused pid does not count as
// the writer), and random letters so two saves of one program differ.
std::string freshName();

// Whether `name` is such a name whose writer is gone. A name that does not
// parse, or a writer that cannot be told gone, is not stale.
bool isStale(std::string_view name);

// Removes from the open folder `folder` (read access needed) the temporaries
// whose writers are gone; what cannot be removed stays.
void removeStale(int folder) noexcept;

}  // namespace orbelin::temporaries
