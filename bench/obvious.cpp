/*
 * Narrows the units to bytes and converts them with iconv; a unit above 0xFF means the text was
 * not widened bytes, and it is returned unchanged.
 */
#include "obvious.h"

#include <iconv.h>

std::u16string ObviousCorrect(std::u16string_view units, const char* iconvName)
{
    std::string bytes;
    for (char16_t unit : units) {
        if (unit > 0xFF) return std::u16string(units);
        bytes += static_cast<char>(unit);
    }
    iconv_t cd = iconv_open("UTF-16LE", iconvName);
    std::u16string text(bytes.size(), u'\0');
    auto* in = bytes.data();
    auto* out = reinterpret_cast<char*>(text.data());
    size_t inLeft = bytes.size(), outLeft = text.size() * 2;
    iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    // outLeft counts bytes, hence the halving.
    text.resize(text.size() - outLeft / 2);
    return text;
}
