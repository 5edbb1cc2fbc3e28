#include "orbelin/line_file.hpp"

#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "orbelin/errors.hpp"
#include "orbelin/line_split.hpp"
#include "orbelin/wtf8.hpp"
#include "atomic_save.hpp"
#include "reading.hpp"

namespace orbelin {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

TextEncoding encodingOf(std::string_view bytes) {
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) return TextEncoding::Utf8;
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return TextEncoding::Utf16LE;
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return TextEncoding::Utf16BE;
    return TextEncoding::Bytes;
}

wtf8::ByteOrder byteOrderOf(TextEncoding e) {
    return e == TextEncoding::Utf16BE ? wtf8::ByteOrder::Big : wtf8::ByteOrder::Little;
}

// UTF-16 text (after its mark) as WTF-8, so the byte-wise splitting and
// cleaning see the same line breaks, NULs and braces as on 16-bit units.
reading::FileText utf16AsWtf8(const reading::FileText& raw, TextEncoding e, const std::string& path) {
    const auto* units = reinterpret_cast<const unsigned char*>(raw.data.get()) + 2;
    const std::size_t unitCount = (raw.size - 2) / 2;
    reading::FileText text;
    try {
        text.data = makeSharedText(wtf8::maxBytesFor(unitCount) + 1);
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryError();
    }
    char* out = const_cast<char*>(text.data.get());
    text.size = wtf8::fromUtf16(units, unitCount, byteOrderOf(e), out);
    out[text.size] = '\0';  // ends the text for the splitter
    text.identity = raw.identity;
    // A trailing half unit is only harmless when a NUL has already ended the text.
    const bool halfUnitLeft = (raw.size - 2) % 2 != 0;
    if (halfUnitLeft && std::string_view(text.data.get(), text.size).find('\0') == std::string_view::npos) {
        throw DecodeError(path);
    }
    return text;
}

// Collects output in large blocks so a file of short lines costs few writes.
class BlockWriter {
public:
    explicit BlockWriter(AtomicSave& file) : file_(file), block_(new char[kBlock]) {}

    void put(std::string_view bytes) {
        if (bytes.empty()) return;  // an empty line's view may have no address at all
        if (bytes.size() > kBlock - used_) {
            flush();
            if (bytes.size() >= kBlock) {  // a huge line goes out as it is
                file_.write(bytes.data(), bytes.size());
                return;
            }
        }
        std::memcpy(block_.get() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }

    // The line and its CR LF, in one step when they fit.
    void putLine(std::string_view line) {
        if (line.size() + 2 > kBlock - used_) {
            put(line);
            put("\r\n");
            return;
        }
        char* at = block_.get() + used_;
        if (!line.empty()) std::memcpy(at, line.data(), line.size());
        at[line.size()] = '\r';
        at[line.size() + 1] = '\n';
        used_ += line.size() + 2;
    }

    void flush() {
        file_.write(block_.get(), used_);
        used_ = 0;
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    AtomicSave& file_;
    std::unique_ptr<char[]> block_;
    std::size_t used_ = 0;
};

void writeBytes(const LineList& list, BlockWriter& out) {
    if (list.encoding() == TextEncoding::Utf8) out.put(kUtf8Mark);
    for (std::size_t i = 0; i < list.size(); ++i) out.putLine(list[i]);
}

void writeUtf16(const LineList& list, BlockWriter& out) {
    const wtf8::ByteOrder order = byteOrderOf(list.encoding());
    std::string units;
    wtf8::toUtf16Bytes("\xEF\xBB\xBF", order, units);  // U+FEFF, the byte-order mark
    out.put(units);
    units.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        wtf8::toUtf16Bytes(list[i], order, units);
        wtf8::toUtf16Bytes("\r\n", order, units);
        out.put(units);
        units.clear();
    }
}

}  // namespace

LineList loadLineFile(const std::string& path) {
    reading::FileText file = reading::readWholeFile(path);
    const TextEncoding encoding = encodingOf({file.data.get(), file.size});
    const bool utf16 = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    if (utf16) file = utf16AsWtf8(file, encoding, path);
    // Cleaned as if the UTF-8 mark were not there; the save puts it back.
    const std::size_t skipped = encoding == TextEncoding::Utf8 ? kUtf8Mark.size() : 0;
    LineList lines;
    try {
        splitLines(file.data.get() + skipped, file.size - skipped, file.data, lines);
    } catch (const InsertError&) {
        throw OutOfMemoryError();  // a fresh list refuses lines only for want of memory
    }
    lines.setEncoding(encoding);
    lines.setOrigin(file.identity);
    return lines;
}

void loadLineFile(const std::string& path, LineList& list) {
    LineList loaded = loadLineFile(path);
    if (loaded.size() > list.limit_) throw InsertError();  // the list could not take them all
    loaded.limit_ = list.limit_;
    list = std::move(loaded);
}

void saveLineFile(const LineList& list, const std::string& path) {
    AtomicSave file(path, list.origin());
    BlockWriter out(file);
    if (list.encoding() == TextEncoding::Bytes || list.encoding() == TextEncoding::Utf8) {
        writeBytes(list, out);
    } else {
        writeUtf16(list, out);
    }
    out.flush();
    file.commit();
}

std::string cleanedFileName(const std::string& inputPath) { return inputPath + ".clean"; }

}  // namespace orbelin
