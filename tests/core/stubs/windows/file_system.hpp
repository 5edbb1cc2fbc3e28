#pragma once
// Switches of the tests' own file-system calls (file_system.cpp here,
// linked into the core's tests in place of the product's): a save then acts
// as on a file system without hard links.
namespace orbelin::testing {

// Hard links can be made, or fail as on FAT and exFAT.
void allowHardLinks(bool allowed);

}  // namespace orbelin::testing
