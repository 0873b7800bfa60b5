#include "correct_text.h"

#include "codepage.h"
#include "error.h"
#include "unicode.h"

#include <algorithm>

namespace {

bool IsWidenedByte(char16_t unit) { return unit <= 0xFF; }

// Decodes the widened bytes by code-page number. UTF-16 in either order and
// strict UTF-8 are our own; everything else is the platform's conversion.
std::u16string DecodeBytes(std::string_view Bytes_A, int32_t USER_ANSI)
{
    switch (USER_ANSI) {
    case 1200: return DecodeUtf16(Bytes_A, ByteOrder::LittleEndian);
    case 1201: return DecodeUtf16(Bytes_A, ByteOrder::BigEndian);
    case 65001: return DecodeUtf8Strict(Bytes_A).value_or(std::u16string());
    case 0: USER_ANSI = codepage::AnsiCodePage(); break;
    }
    if (!codepage::Exists(USER_ANSI)) throw Error("Invalid code page");
    return codepage::Decode(USER_ANSI, Bytes_A);
}

}  // namespace

Correction CorrectText(std::u16string_view units, int32_t USER_ANSI)
{
    // One unit above U+00FF cannot be a widened byte: the whole text is
    // genuine Unicode, and the code page is never looked up.
    if (!std::all_of(units.begin(), units.end(), IsWidenedByte))
        return {std::u16string(units), true};

    std::string Bytes_A(units.size(), '\0');
    std::transform(units.begin(), units.end(), Bytes_A.begin(),
                   [](char16_t unit) { return static_cast<char>(unit); });
    return {DecodeBytes(Bytes_A, USER_ANSI), false};
}
