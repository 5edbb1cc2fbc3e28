#pragma once
// The calls of a save whose answer depends on the file system: Windows'
// answers in the product (file_system.cpp), the tests' own where a test acts
// as a file system without hard links (tests/core/stubs/windows/
// file_system.cpp, linked in place of file_system.cpp).
#include <string>

namespace orbelin::system {

// Gives the file `existing` the second name `name`, as CreateHardLinkW does;
// false with the thread's last error set where it cannot (FAT and exFAT
// have no hard links).
bool addHardLink(const std::wstring& name, const std::wstring& existing);

}  // namespace orbelin::system
