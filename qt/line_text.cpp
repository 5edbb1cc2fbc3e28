#include "line_text.hpp"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "components/display_rule.hpp"
#include "orbelin/wtf8.hpp"

namespace widgets {

namespace {

// Windows-1250, bytes 0x80 to 0xFF. The five bytes the code page leaves
// undefined map to the C1 controls of the same value, as Windows does.
constexpr std::array<char16_t, 128> kWindows1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The text, if the bytes are valid UTF-8.
std::optional<QString> fromStrictUtf8(std::string_view bytes) {
    // A byte-order mark is part of the line: it stays a character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError()) return std::nullopt;
    return text;
}

QString fromWindows1250(std::string_view bytes) {
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b < 0x80 ? char16_t(b) : kWindows1250High[b - 0x80]);
    }
    return text;
}

QString fromWtf8(std::string_view bytes) {
    std::u16string units;
    orbelin::wtf8::toUtf16(bytes, units);
    // As units, not through fromUtf16, which would take a leading U+FEFF for a mark.
    return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
}

}  // namespace

QString displayText(std::string_view line, orbelin::TextEncoding encoding) {
    return displayPiece(line, components::decodingOf(line, encoding));
}

QString displayPiece(std::string_view piece, LineDecoding decoding) {
    switch (decoding) {
    case LineDecoding::Utf8:
        if (auto text = fromStrictUtf8(piece)) return *std::move(text);
        return fromWindows1250(piece);  // not reached for valid UTF-8 cut on boundaries
    case LineDecoding::CodePage: return fromWindows1250(piece);
    case LineDecoding::Wtf8: return fromWtf8(piece);
    }
    return {};
}

std::size_t pieceEnd(std::string_view line, std::size_t from, std::size_t most, LineDecoding decoding) noexcept {
    // Every byte of Windows-1250 is a character of its own.
    if (decoding == LineDecoding::CodePage) return std::min(line.size(), from + std::max<std::size_t>(most, 1));
    return orbelin::wtf8::pieceEnd(line, from, std::max<std::size_t>(most, 1));
}

}  // namespace widgets
