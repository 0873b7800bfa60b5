#pragma once
// The repair rule: text whose characters are the bytes of a code page widened
// one by one into Unicode is read again in that code page.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Correction {
    std::u16string text;
    bool unicode = false;  // the input was genuine Unicode and comes back unchanged
};

// Throws Error("Invalid code page") when the bytes must be decoded and the
// platform has no code page of that number.
Correction CorrectText(std::u16string_view units, int32_t USER_ANSI);

// CorrectText written into out, which has room for units.size() units: the
// number of units written; nothing (out then holds anything) in the rare
// case where the platform's conversion gives more characters than bytes.
struct CorrectionLength {
    size_t length = 0;
    bool unicode = false;
};
std::optional<CorrectionLength> CorrectTextInto(std::u16string_view units, int32_t USER_ANSI, char16_t* out);

// The same rule done the plain way, one unit at a time: the reference that
// the fast paths of CorrectText are tested against.
Correction CorrectTextPlain(std::u16string_view units, int32_t USER_ANSI);
