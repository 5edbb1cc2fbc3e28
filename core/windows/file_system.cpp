#include "file_system.hpp"

#include <windows.h>

// Only this function lives here, so a test program that defines it itself
// never links this file.
namespace orbelin::system {

bool addHardLink(const std::wstring& name, const std::wstring& existing) {
    return ::CreateHardLinkW(name.c_str(), existing.c_str(), nullptr) != 0;
}

}  // namespace orbelin::system
