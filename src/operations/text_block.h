#pragma once
// A CF_UNICODETEXT block as the clipboard holds it: UTF-16 units with a
// terminating NUL unit, in a block that may be larger than the text.

#include <cstddef>
#include <string_view>

// The units up to the first NUL unit, or all Size div 2 units when there is
// none (an odd last byte belongs to no unit).
inline std::u16string_view UnitsOfBlock(const void* Ptr, size_t Size)
{
    const std::u16string_view units(static_cast<const char16_t*>(Ptr), Size / 2);
    return units.substr(0, units.find(u'\0'));
}
