#include "reading.hpp"

#include <cstring>
#include <limits>
#include <new>

#include "orbelin/errors.hpp"

namespace orbelin::reading {

namespace {

SharedText allocateText(std::size_t bytes) {
    try {
        return makeSharedText(bytes);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError();
    }
}

}  // namespace

FileText readText(system::InputFile& file, std::uint64_t sizeAtOpen) {
    // One byte more than reported, so a file of the reported size is read in
    // one pass and the next read finds its end; one more for the closing NUL.
    constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max() / 2;
    std::size_t capacity = (sizeAtOpen < kMost ? static_cast<std::size_t>(sizeAtOpen) : kMost) + 1;
    FileText text;
    text.data = allocateText(capacity + 1);
    for (;;) {
        if (text.size == capacity) {  // the file grew, or said nothing of its size
            if (capacity >= kMost) throw OutOfMemoryError();
            SharedText bigger = allocateText(capacity * 2 + 1);
            std::memcpy(const_cast<char*>(bigger.get()), text.data.get(), text.size);
            text.data = std::move(bigger);
            capacity *= 2;
        }
        const std::size_t got = file.read(const_cast<char*>(text.data.get()) + text.size, capacity - text.size);
        if (got == 0) break;
        text.size += got;
    }
    const_cast<char*>(text.data.get())[text.size] = '\0';
    text.identity = file.identity();
    return text;
}

FileText readWholeFile(const std::string& path) {
    system::InputFile file(path);
    return readText(file, file.sizeAtOpen());
}

}  // namespace orbelin::reading
