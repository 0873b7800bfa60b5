#pragma once
// The Unicode forms decoded by our own code, identically on every platform.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

enum class ByteOrder { LittleEndian, BigEndian };

// Pairs of bytes as UTF-16 code units, unvalidated; a last unpaired byte is dropped.
std::u16string DecodeUtf16(std::string_view bytes, ByteOrder order);

// Strict UTF-8: nothing when any part is not well-formed (overlong forms,
// encoded surrogates, values above U+10FFFF, truncated or stray bytes).
std::optional<std::u16string> DecodeUtf8Strict(std::string_view bytes);

// UTF-8 of UTF-16 text; nothing for a lone surrogate.
std::optional<std::string> EncodeUtf8(std::u16string_view text);

// The same into a buffer kept by the caller (one allocation for many
// texts); false where the forms above give nothing.
bool DecodeUtf8StrictInto(std::string_view bytes, std::u16string& text);
bool EncodeUtf8Into(std::u16string_view text, std::string& bytes);

// Whether two texts are the same, unit for unit: what == tells, at the
// speed of comparing bytes (== on UTF-16 text compares a unit at a time,
// in order).
inline bool SameText(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

// Whether a unit is an ASCII letter, a-z or A-Z; an ASCII digit, 0-9.
inline bool IsAsciiAlpha(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
inline bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

namespace utf8 {

// The length of the sequence a byte begins: 1 for ASCII, 2 to 4 for a
// lead, 0 for a byte that begins none (one that continues a sequence, and
// C0, C1, F5-FF, which no UTF-8 holds).
inline int SequenceLength(unsigned byte)
{
    if (byte < 0x80) return 1;
    if (byte >= 0xC2 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    if (byte >= 0xF0 && byte <= 0xF4) return 4;
    return 0;
}

// Decodes the well-formed sequence at `p` (bytes, or units holding bytes)
// into `out`; returns the number of elements it took, or 0 when the sequence
// is not well-formed (or holds an element above 0xFF). The lead byte fixes
// the length and the allowed range of the second byte, which is what rules
// out overlong forms, surrogates and values above U+10FFFF (Unicode table 3-7).
template <typename Element>
int DecodeSequence(const Element* p, const Element* end, char16_t*& out)
{
    const unsigned lead = static_cast<std::make_unsigned_t<Element>>(*p);
    if (lead < 0x80) {
        *out++ = static_cast<char16_t>(lead);
        return 1;
    }
    int length = 0;
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead == 0xED) length = 3, high = 0x9F;
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else if (lead == 0xF4) length = 4, high = 0x8F;
    if (length == 0 || end - p < length) return 0;

    char32_t cp = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        const unsigned next = static_cast<std::make_unsigned_t<Element>>(p[i]);
        if (i == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) return 0;
        cp = cp << 6 | (next & 0x3F);
    }
    if (cp < 0x10000) {
        *out++ = static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 | cp >> 10);
        *out++ = static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    }
    return length;
}

}  // namespace utf8
