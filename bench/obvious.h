#pragma once
// The obvious implementation, the baseline: scan the units into a byte
// string, then one call of the platform's conversion (iconv).

#include <string>
#include <string_view>

std::u16string ObviousCorrect(std::u16string_view units, const char* iconvName);
