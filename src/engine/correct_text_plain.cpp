/*
 * Narrows the units to bytes for DecodeBytes, unless one above U+00FF turns up.
 */
#include "correct_text.h"

#include "decode_bytes.h"

Correction CorrectTextPlain(std::u16string_view units, int32_t USER_ANSI)
{
    bool Unicode = false;
    std::string Bytes_A;
    for (char16_t unit : units) {
        if (unit >> 8 != 0) {
            Unicode = true;
            break;
        }
        Bytes_A += static_cast<char>(unit & 0xFF);
    }
    // Returns before DecodeBytes runs, so an invalid code page throws nothing here.
    if (Unicode) return {std::u16string(units), true};
    return {DecodeBytes(Bytes_A, USER_ANSI), false};
}
