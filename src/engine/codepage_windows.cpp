// Code-page conversion through Windows itself.
#include "codepage.h"

#include "base/error.h"

#include <climits>
#include <windows.h>

namespace codepage {

bool Exists(int32_t number)
{
    CPINFO info;
    return GetCPInfo(static_cast<UINT>(number), &info) != 0;
}

bool IsSingleByte(int32_t number)
{
    CPINFO info;
    return GetCPInfo(static_cast<UINT>(number), &info) && info.MaxCharSize == 1;
}

int32_t AnsiCodePage() { return static_cast<int32_t>(GetACP()); }

std::u16string Decode(int32_t number, std::string_view bytes)
{
    if (bytes.empty()) return {};
    if (bytes.size() > INT_MAX) throw Error("Text too long to convert");
    const auto cp = static_cast<UINT>(number);
    const int length = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(cp, 0, bytes.data(), length, nullptr, 0);
    std::u16string text(static_cast<size_t>(units), u'\0');
    if (units > 0)
        MultiByteToWideChar(cp, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(text.data()), units);
    return text;
}

}  // namespace codepage
