#pragma once
// Switches of the tests' own file-system calls (file_system.cpp here,
// linked into the core's tests in place of the product's): a save then acts
// as on a file system without anonymous files or without owners.
namespace orbelin::testing {

// Anonymous files (O_TMPFILE) exist, or fail as where there are none.
void allowAnonymousFiles(bool allowed);
// Owner changes fail with `error`; 0: as the kernel decides.
void failOwnerChangesWith(int error);

}  // namespace orbelin::testing
