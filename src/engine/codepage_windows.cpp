// Code-page conversion through Windows itself.
#include "codepage.h"

#include "base/error.h"
#include "unicode.h"

#include <climits>
#include <windows.h>

namespace codepage {

// Answers the code-page seam by calling the Windows conversion functions. Both decoders go through
// Convert and differ only in the flags they pass, while encoding has its own path that refuses any
// character the code page cannot write. Nothing is kept between calls.
Width WidthOf(int32_t number)
{
    CPINFO info;
    if (!GetCPInfo(static_cast<UINT>(number), &info)) return Width::None;
    return info.MaxCharSize == 1 ? Width::SingleByte : Width::MultiByte;
}

int32_t AnsiCodePage() { return static_cast<int32_t>(GetACP()); }

namespace {

// MultiByteToWideChar with these flags; nothing when it fails.
std::optional<std::u16string> Convert(int32_t number, DWORD flags, std::string_view bytes)
{
    // MultiByteToWideChar returns 0 for a length of zero, which would read below as a failure, so
    // empty input is answered first.
    if (bytes.empty()) return std::u16string();
    if (bytes.size() > INT_MAX) throw Error("Text too long to convert");
    const auto cp = static_cast<UINT>(number);
    const int length = static_cast<int>(bytes.size());
    // This call only measures; the length is explicit, so no terminator is counted and embedded
    // nulls pass through.
    const int units = MultiByteToWideChar(cp, flags, bytes.data(), length, nullptr, 0);
    if (units <= 0) return std::nullopt;
    std::u16string text(static_cast<size_t>(units), u'\0');
    MultiByteToWideChar(cp, flags, bytes.data(), length, reinterpret_cast<wchar_t*>(text.data()), units);
    return text;
}

}  // namespace

std::u16string Decode(int32_t number, std::string_view bytes)
{
    return Convert(number, 0, bytes).value_or(std::u16string());
}

std::optional<std::u16string> DecodeStrict(int32_t number, std::string_view bytes)
{
    return Convert(number, MB_ERR_INVALID_CHARS, bytes);
}

std::optional<std::string> EncodeStrict(int32_t number, std::u16string_view text)
{
    // WideCharToMultiByte fails for UTF-8 when given a used-default pointer, as below.
    if (number == 65001) return EncodeUtf8(text);
    if (text.empty()) return std::string();
    // Leaves room for four bytes a unit within an int.
    if (text.size() > INT_MAX / 4) throw Error("Text too long to convert");
    const auto cp = static_cast<UINT>(number);
    const auto* units = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, units, length, nullptr, 0, nullptr, &usedDefault);
    // Cyrillic Ж in 1252, for example, sets usedDefault, so the result is nothing rather than a
    // question mark.
    if (size <= 0 || usedDefault) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, units, length, bytes.data(), size, nullptr, &usedDefault);
    if (usedDefault) return std::nullopt;
    return bytes;
}

}  // namespace codepage
