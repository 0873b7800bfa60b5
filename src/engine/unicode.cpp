#include "unicode.h"

#include <cstdint>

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

namespace {

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The well-formed byte sequences of the Unicode standard (table 3-7): the lead
// byte fixes the length and the allowed range of the second byte, which is
// what rules out overlong forms, surrogates and values above U+10FFFF.
struct SequenceRule {
    int length;
    uint8_t secondLow, secondHigh;
};

SequenceRule RuleFor(uint8_t lead)
{
    if (lead < 0x80) return {1, 0, 0};
    if (lead < 0xC2) return {0, 0, 0};  // stray continuation or overlong lead
    if (lead < 0xE0) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead < 0xF0) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead < 0xF4) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

void AppendCodePoint(std::u16string& text, char32_t cp)
{
    if (cp < 0x10000) {
        text += char16_t(cp);
    } else {
        cp -= 0x10000;
        text += char16_t(0xD800 | cp >> 10);
        text += char16_t(0xDC00 | (cp & 0x3FF));
    }
}

}  // namespace

std::optional<std::u16string> DecodeUtf8Strict(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const SequenceRule rule = RuleFor(*p);
        if (rule.length == 0 || end - p < rule.length) return std::nullopt;
        if (rule.length == 1) {
            text += char16_t(*p++);
            continue;
        }
        if (p[1] < rule.secondLow || p[1] > rule.secondHigh) return std::nullopt;
        char32_t cp = *p & (0xFF >> (rule.length + 1));
        for (int i = 1; i < rule.length; ++i) {
            if (!IsContinuation(p[i])) return std::nullopt;
            cp = cp << 6 | (p[i] & 0x3F);
        }
        AppendCodePoint(text, cp);
        p += rule.length;
    }
    return text;
}
