// The core's file-system calls as the tests want them: Windows' own, unless
// a test switched them to act as another file system would.
#include "file_system.hpp"

#include <windows.h>

#include "../../../../core/windows/file_system.hpp"

namespace orbelin {

namespace {

bool hardLinksAllowed = true;

}  // namespace

void testing::allowHardLinks(bool allowed) { hardLinksAllowed = allowed; }

bool system::addHardLink(const std::wstring& name, const std::wstring& existing) {
    if (!hardLinksAllowed) {
        ::SetLastError(ERROR_INVALID_FUNCTION);  // what FAT answers
        return false;
    }
    return ::CreateHardLinkW(name.c_str(), existing.c_str(), nullptr) != 0;
}

}  // namespace orbelin
