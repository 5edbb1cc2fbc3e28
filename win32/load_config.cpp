// The program's load configuration. Windows 10 1607 and later take from it
// where the DLLs that the program's DLLs import are searched for: System32
// only, so that a DLL planted beside orbelin.exe cannot come in as the
// dependency of a system DLL. Everything else in it stays zero (unused).
#include "win32.hpp"

#include <cstddef>

namespace {

// MinGW's headers still call DependentLoadFlags Reserved1.
constexpr std::size_t kDependentLoadFlagsOffset = offsetof(IMAGE_LOAD_CONFIG_DIRECTORY64, Reserved1);
static_assert(kDependentLoadFlagsOffset == 78);

constexpr IMAGE_LOAD_CONFIG_DIRECTORY64 loadConfiguration() {
    IMAGE_LOAD_CONFIG_DIRECTORY64 configuration{};
    // Ends just after the flags: the system reads nothing past them.
    configuration.Size = DWORD(kDependentLoadFlagsOffset + sizeof(WORD));
    configuration.Reserved1 = WORD(LOAD_LIBRARY_SEARCH_SYSTEM32);
    return configuration;
}

}  // namespace

// The name the linker gives the image's load-configuration directory. GNU
// ld does not point the directory at it; point_load_config.py does, after
// the link. Fixed in the image, not made at run time: the system reads it
// before the program runs.
extern "C" {
extern const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used;
constinit const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used = loadConfiguration();
}
