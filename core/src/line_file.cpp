#include "orbelin/line_file.hpp"

#include <new>
#include <string_view>

#include "orbelin/errors.hpp"
#include "orbelin/line_split.hpp"
#include "orbelin/wtf8.hpp"
#include "os_file.hpp"

namespace orbelin {

namespace {

TextEncoding encodingOf(std::string_view bytes) {
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return TextEncoding::Utf16LE;
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return TextEncoding::Utf16BE;
    return TextEncoding::Bytes;
}

wtf8::ByteOrder byteOrderOf(TextEncoding e) {
    return e == TextEncoding::Utf16BE ? wtf8::ByteOrder::Big : wtf8::ByteOrder::Little;
}

// UTF-16 text (after its mark) as WTF-8, so the byte-wise splitting and
// cleaning see the same line breaks, NULs and braces as on 16-bit units.
os::FileContents utf16AsWtf8(const os::FileContents& raw, TextEncoding e, const std::string& path) {
    const auto* units = reinterpret_cast<const unsigned char*>(raw.data.get()) + 2;
    const std::size_t unitCount = (raw.size - 2) / 2;
    os::FileContents text;
    try {
        text.data = SharedText(new char[wtf8::maxBytesFor(unitCount) + 1]);
    } catch (const std::bad_alloc&) {
        throw ReadError();
    }
    text.size = wtf8::fromUtf16(units, unitCount, byteOrderOf(e), const_cast<char*>(text.data.get()));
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
    explicit BlockWriter(os::ReplacingFile& file) : file_(file) { block_.reserve(kBlock); }
    void put(std::string_view bytes) {
        if (block_.size() + bytes.size() > kBlock) flush();
        if (bytes.size() >= kBlock) {
            file_.write(bytes.data(), bytes.size());
        } else {
            block_.append(bytes);
        }
    }
    void flush() {
        file_.write(block_.data(), block_.size());
        block_.clear();
    }

private:
    static constexpr std::size_t kBlock = 1 << 20;
    os::ReplacingFile& file_;
    std::string block_;
};

void writeBytes(const LineList& list, BlockWriter& out) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        out.put(list[i]);
        out.put("\r\n");
    }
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
    os::FileContents file = os::readWholeFile(path);
    const TextEncoding encoding = encodingOf({file.data.get(), file.size});
    if (encoding != TextEncoding::Bytes) file = utf16AsWtf8(file, encoding, path);

    LineList lines;
    lines.setEncoding(encoding);
    splitLines({file.data.get(), file.size}, file.data, lines);
    return lines;
}

void loadLineFile(const std::string& path, LineList& list) { list = loadLineFile(path); }

void saveLineFile(const LineList& list, const std::string& path) {
    os::ReplacingFile file(path);
    BlockWriter out(file);
    if (list.encoding() == TextEncoding::Bytes) {
        writeBytes(list, out);
    } else {
        writeUtf16(list, out);
    }
    out.flush();
    file.commit();
}

std::string cleanedFileName(const std::string& inputPath) { return inputPath + ".clean"; }

}  // namespace orbelin
