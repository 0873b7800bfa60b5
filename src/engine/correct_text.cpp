#include "correct_text.h"

#include "codepage.h"
#include "decode_bytes.h"
#include "fast_paths.h"

namespace {

// The widened bytes decoded in one pass where the code page allows; nothing
// when a unit above U+00FF turns up.
std::optional<std::u16string> Decode(std::u16string_view units, int32_t USER_ANSI)
{
    const int32_t number = USER_ANSI == 0 ? codepage::AnsiCodePage() : USER_ANSI;
    if (number == 65001) return fast::DecodeUtf8(units);
    if (number != 1200 && number != 1201) {
        if (const auto table = fast::SingleByteTable(number)) return fast::DecodeWithTable(units, *table);
    }
    // Two-byte code pages, UTF-7, UTF-16 and numbers that name no code page:
    // narrow the units into Bytes_A, then decode those.
    const std::optional<std::string> Bytes_A = fast::Narrow(units);
    if (!Bytes_A) return std::nullopt;
    return DecodeBytes(*Bytes_A, USER_ANSI);
}

}  // namespace

Correction CorrectText(std::u16string_view units, int32_t USER_ANSI)
{
    // One unit above U+00FF cannot be a widened byte: the whole text is
    // genuine Unicode, comes back unchanged, and the code page is never
    // looked up (an invalid number is no error then).
    if (fast::HasHighUnitNearEnds(units)) return {std::u16string(units), true};
    std::optional<std::u16string> text = Decode(units, USER_ANSI);
    if (!text) return {std::u16string(units), true};
    return {std::move(*text), false};
}
