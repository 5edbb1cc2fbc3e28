// Preloaded into the program by the real-window test: holds the program's
// opening of one file (ORBELIN_TEST_HELD_FILE) until the test lets it go, so
// that the window can be seen as it stands while a file loads, however fast
// the load is. Opening it to read it (without blocking, as the line-file
// reader does: the file dialog's own peeks at the file go on), the program
// creates "<file>.held" and waits until that is removed. Linked into no
// program; only the test preloads it.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using OpenFunction = int (*)(const char*, int, ...);

void holdIfAsked(const char* path, int flags) {
    const char* held = std::getenv("ORBELIN_TEST_HELD_FILE");
    if (!held || !path || std::strcmp(path, held) != 0 || !(flags & O_NONBLOCK)) return;
    const std::string marker = std::string(held) + ".held";
    const int fd = ::creat(marker.c_str(), 0600);
    if (fd < 0) return;
    ::close(fd);
    while (::access(marker.c_str(), F_OK) == 0) ::usleep(10000);
}

int forward(OpenFunction real, const char* path, int flags, va_list args) {
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
    holdIfAsked(path, flags);
    return real(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    static const auto real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
    const int fd = forward(real, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    static const auto real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open64"));
    const int fd = forward(real, path, flags, args);
    va_end(args);
    return fd;
}
