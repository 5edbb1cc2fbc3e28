// The floor of the headless driver's design, for timing it against: the same
// steps with nothing else. Reads the whole file into one buffer, makes the
// two cuts of each line (everything through the first '}', twice) with
// memchr, writes the rest of each line and CR LF through a 1 MiB block into
// a temporary beside the output, flushes it and renames it over the output.
// No line list, no editor, no checks beyond the system calls'.
//
//     orbelin_floor_clean_file INPUT OUTPUT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done <= 0) return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// Everything after the first '}', or the whole text if there is none.
inline const char* afterBrace(const char* from, const char* end) {
    const void* brace = std::memchr(from, '}', static_cast<std::size_t>(end - from));
    return brace ? static_cast<const char*>(brace) + 1 : from;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT OUTPUT\n", argv[0]);
        return 2;
    }
    const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (in < 0 || ::fstat(in, &info) != 0) return std::perror(argv[1]), 1;
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    char* text = static_cast<char*>(std::malloc(size + 1));
    std::size_t got = 0;
    for (ssize_t n; got < size && (n = ::read(in, text + got, size - got)) > 0;) got += static_cast<std::size_t>(n);
    ::close(in);
    if (got != size) return std::perror(argv[1]), 1;

    const std::string temporary = std::string(argv[2]) + ".floor-tmp";
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) return std::perror(temporary.c_str()), 1;
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    char* block = static_cast<char*>(std::malloc(kBlock));
    std::size_t used = 0;

    const char* end = text + size;
    for (const char* line = text; line < end;) {
        const char* lf = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        const char* next = lf ? lf + 1 : end;
        const char* stop = lf ? lf : end;
        if (stop > line && stop[-1] == '\r') --stop;
        const char* kept = afterBrace(afterBrace(line, stop), stop);
        const std::size_t length = static_cast<std::size_t>(stop - kept);
        if (used + length + 2 > kBlock) {
            if (!writeAll(out, block, used)) return std::perror(temporary.c_str()), 1;
            used = 0;
        }
        if (length + 2 > kBlock) {  // a line longer than the block goes out as it is
            if (!writeAll(out, kept, length) || !writeAll(out, "\r\n", 2)) return std::perror(temporary.c_str()), 1;
            line = next;
            continue;
        }
        std::memcpy(block + used, kept, length);
        block[used + length] = '\r';
        block[used + length + 1] = '\n';
        used += length + 2;
        line = next;
    }
    if (!writeAll(out, block, used) || ::fsync(out) != 0 || ::close(out) != 0 ||
        ::rename(temporary.c_str(), argv[2]) != 0) {
        return std::perror(argv[2]), 1;
    }
    return 0;
}
