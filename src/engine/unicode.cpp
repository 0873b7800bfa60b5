#include "unicode.h"

std::u16string DecodeUtf16(std::string_view bytes, ByteOrder order)
{
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const auto first = static_cast<uint8_t>(bytes[2 * i]);
        const auto second = static_cast<uint8_t>(bytes[2 * i + 1]);
        text[i] = order == ByteOrder::LittleEndian ? char16_t(first | second << 8)
                                                   : char16_t(first << 8 | second);
    }
    return text;
}

std::optional<std::u16string> DecodeUtf8Strict(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');  // never more units than bytes
    char16_t* out = text.data();
    for (const char *p = bytes.data(), *end = p + bytes.size(); p < end;) {
        const int taken = utf8::DecodeSequence(p, end, out);
        if (taken == 0) return std::nullopt;
        p += taken;
    }
    text.resize(static_cast<size_t>(out - text.data()));
    return text;
}
