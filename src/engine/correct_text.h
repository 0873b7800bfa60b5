#pragma once
// The repair rule: text whose characters are the bytes of a code page widened
// one by one into Unicode is read again in that code page.

#include <cstdint>
#include <string>
#include <string_view>

struct Correction {
    std::u16string text;
    bool unicode = false;  // the input was genuine Unicode and comes back unchanged
};

// Throws Error("Invalid code page") when the bytes must be decoded and the
// platform has no code page of that number.
Correction CorrectText(std::u16string_view units, int32_t USER_ANSI);

// The same rule done the plain way, one unit at a time: the reference that
// the fast paths of CorrectText are tested against.
Correction CorrectTextPlain(std::u16string_view units, int32_t USER_ANSI);
