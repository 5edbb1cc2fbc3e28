#include "reading.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "orbelin/errors.hpp"

namespace orbelin::reading {

namespace {

// Small enough that a file whose text ends early costs little memory, large
// enough that a text file is read in few calls. Each read is scanned for the
// end of the text while it is still in the cache.
constexpr std::size_t kFirstBuffer = std::size_t{64} << 10;
constexpr std::size_t kFirstPage = 4096;
constexpr std::size_t kReadAtOnce = std::size_t{256} << 10;
constexpr std::uint64_t kLargeStep = std::uint64_t{256} << 20;
constexpr std::uint64_t kMostText = std::numeric_limits<std::size_t>::max() / 4;

SharedText allocateText(std::size_t bytes) {
    try {
        return makeSharedText(bytes);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError();
    }
}

bool startsUtf16(const char* text, std::size_t size) {
    return size >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
}

// Where the text in text[0, size) ends, given that text[0, checked) held no
// end; `size` if it does not end there.
std::size_t endOfText(const char* text, std::size_t checked, std::size_t size) {
    if (!startsUtf16(text, size)) {
        const void* nul = std::memchr(text + checked, '\0', size - checked);
        return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;
    }
    // 16-bit units from offset 2, after the mark; a unit cut by the end of
    // the read is looked at again with the next one.
    std::size_t unit = std::max<std::size_t>(2, checked & ~std::size_t{1});
    for (; unit + 1 < size; unit += 2) {
        if (text[unit] == '\0' && text[unit + 1] == '\0') return unit;
    }
    return size;
}

// What a run over a text of `size` bytes takes at its peak: the text, and
// for each line its record in the loaded list and in the cleaned one, for
// the room the load makes first (lines of 16 bytes on average). Where the
// lines are shorter, the load asks again as their records grow.
std::uint64_t runMemory(std::uint64_t size) {
    if (size > kMostText) return std::numeric_limits<std::uint64_t>::max();
    return size + (size / 16 + 1) * LineList::kBytesPerLoadedLine;
}

}  // namespace

FileText readText(system::InputFile& file, std::uint64_t sizeAtOpen) {
    const std::uint64_t reported = std::min(sizeAtOpen, kMostText);
    const std::uint64_t mostText = std::min(reported + kGrowthAllowance, kMostText);
    // One byte more than reported, so a file of the reported size fits and
    // the next read finds its end; a file that reports nothing starts with a page.
    const std::size_t reportedRoom =
        static_cast<std::size_t>(std::min(reported == 0 ? kFirstPage : reported + 1, mostText));
    std::size_t capacity = std::min(reportedRoom, kFirstBuffer);
    FileText text;
    text.data = allocateText(capacity + 1);  // and the closing NUL
    for (;;) {
        if (text.size == capacity) {
            if (capacity >= mostText) break;  // a file that keeps growing ends here
            // From what was read, never from the size the file merely
            // claims: twice that; or, where the file says it is larger, up to
            // 1024 times that in one step while the step stays within
            // kLargeStep, so a file of tens of megabytes is copied once, as
            // when its size was believed, and a sparse terabyte holding a
            // little text costs a little address space, never a terabyte.
            std::uint64_t bigger = std::uint64_t{capacity} * 2;
            const std::uint64_t believed = std::max(bigger, std::min(std::uint64_t{capacity} * 1024, kLargeStep));
            if (reportedRoom > capacity) bigger = std::min<std::uint64_t>(reportedRoom, believed);
            bigger = std::min(bigger, mostText);
            SharedText buffer = allocateText(static_cast<std::size_t>(bigger) + 1);
            std::memcpy(const_cast<char*>(buffer.get()), text.data.get(), text.size);
            text.data = std::move(buffer);
            capacity = static_cast<std::size_t>(bigger);
        }
        char* at = const_cast<char*>(text.data.get());
        const std::size_t got = file.read(at + text.size, std::min(capacity - text.size, kReadAtOnce));
        if (got == 0) break;
        const std::size_t checked = text.size;
        text.size += got;
        const std::size_t end = endOfText(at, checked, text.size);
        if (end < text.size) {
            text.size = end;
            break;
        }
    }
    const_cast<char*>(text.data.get())[text.size] = '\0';
    return text;
}

FileText readWholeFile(const std::string& path) {
    system::InputFile file(path);
    // Refused before the first byte is read where the memory limit would
    // have the system end the program part way.
    if (!memory::mayTake(runMemory(file.sizeAtOpen()))) throw OutOfMemoryError();
    FileText text = readText(file, file.sizeAtOpen());
    text.identity = file.identity();
    return text;
}

}  // namespace orbelin::reading
