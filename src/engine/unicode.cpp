/*
 * Converts between byte strings and UTF-16 text. The Into functions do the UTF-8 work in a buffer
 * the caller keeps, and the ones returning an optional wrap them with a fresh buffer. Both UTF-8
 * directions stop at the first malformed sequence or lone surrogate, while the UTF-16 decoder
 * passes every unit through.
 */
#include "unicode.h"

std::u16string DecodeUtf16(std::string_view bytes, ByteOrder order)
{
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const auto first = static_cast<uint8_t>(bytes[2 * i]);
        const auto second = static_cast<uint8_t>(bytes[2 * i + 1]);
        // Bytes 3D D8 give 0xD83D in little-endian order and 0x3DD8 in big-endian.
        text[i] = order == ByteOrder::LittleEndian ? char16_t(first | second << 8)
                                                   : char16_t(first << 8 | second);
    }
    return text;
}

bool DecodeUtf8StrictInto(std::string_view bytes, std::u16string& text)
{
    // DecodeSequence writes through out with no bounds check, so the room must exist first. On
    // failure the text keeps this length, only partly decoded.
    text.resize(bytes.size());  // never more units than bytes
    char16_t* out = text.data();
    for (const char *p = bytes.data(), *end = p + bytes.size(); p < end;) {
        const int taken = utf8::DecodeSequence(p, end, out);
        if (taken == 0) return false;
        p += taken;
    }
    text.resize(static_cast<size_t>(out - text.data()));
    return true;
}

std::optional<std::u16string> DecodeUtf8Strict(std::string_view bytes)
{
    std::u16string text;
    if (!DecodeUtf8StrictInto(bytes, text)) return std::nullopt;
    return text;
}

bool EncodeUtf8Into(std::u16string_view text, std::string& bytes)
{
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c > 0xDBFF || i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; ++i steps over the low surrogate
            // just used.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | c >> 6);
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | c >> 12);
            bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | c >> 18);
            bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return true;
}

std::optional<std::string> EncodeUtf8(std::u16string_view text)
{
    std::string bytes;
    // Three bytes a unit is the worst case: a surrogate pair takes four for its two units.
    bytes.reserve(text.size() * 3);
    if (!EncodeUtf8Into(text, bytes)) return std::nullopt;
    return bytes;
}
