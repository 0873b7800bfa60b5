#include "correct_text.h"

#include "base/error.h"
#include "codepage.h"
#include "fast_paths.h"
#include "unicode.h"

#include <algorithm>

namespace {

// How the widened bytes of a code page are decoded, found with one look-up
// of the platform's at most: a single-byte code page's table, once built, is
// kept.
struct Way {
    int32_t number;
    const fast::CodeTable* table = nullptr;  // single-byte code pages
    bool exists = true;
};

Way WayOf(int32_t USER_ANSI)
{
    // 0 first: where the ANSI code page is UTF-8, it decodes as strictly as 65001.
    const int32_t number = USER_ANSI == 0 ? codepage::AnsiCodePage() : USER_ANSI;
    if (number == 65001 || number == 1200 || number == 1201) return {number};
    if (const fast::CodeTable* table = fast::KeptTable(number)) return {number, table};
    const codepage::Width width = codepage::WidthOf(number);
    if (width == codepage::Width::SingleByte) return {number, fast::KeepTable(number)};
    return {number, nullptr, width != codepage::Width::None};
}

// UTF-8 and single-byte code pages decode in one pass straight from the
// units into out.
bool DecodesInOnePass(const Way& way) { return way.number == 65001 || way.table; }

size_t CopyInto(std::u16string_view units, char16_t* out)
{
    return static_cast<size_t>(std::copy(units.begin(), units.end(), out) - out);
}

// Genuine Unicode is copied over what was decoded before the unit above
// U+00FF turned up.
CorrectionLength DecodeInOnePass(std::u16string_view units, const Way& way, char16_t* out)
{
    const std::optional<size_t> length =
        way.table ? fast::DecodeWithTable(units, *way.table, out) : fast::DecodeUtf8(units, out);
    if (length) return {*length, false};
    return {CopyInto(units, out), true};
}

// Two-byte code pages, UTF-7, UTF-16 and numbers that name no code page:
// the units narrowed into Bytes_A, then those decoded by the platform.
std::optional<std::u16string> DecodeNarrowed(std::u16string_view units, const Way& way)
{
    const std::optional<std::string> Bytes_A = fast::Narrow(units);
    if (!Bytes_A) return std::nullopt;
    if (way.number == 1200) return DecodeUtf16(*Bytes_A, ByteOrder::LittleEndian);
    if (way.number == 1201) return DecodeUtf16(*Bytes_A, ByteOrder::BigEndian);
    if (!way.exists) throw Error("Invalid code page");
    return codepage::Decode(way.number, *Bytes_A);
}

}  // namespace

// One unit above U+00FF cannot be a widened byte: the whole text is genuine
// Unicode and comes back unchanged. Both ends are looked at before the code
// page is (an invalid number is no error then).

std::optional<CorrectionLength> CorrectTextInto(std::u16string_view units, int32_t USER_ANSI, char16_t* out)
{
    if (fast::HasHighUnitNearEnds(units)) return CorrectionLength{CopyInto(units, out), true};
    const Way way = WayOf(USER_ANSI);
    if (DecodesInOnePass(way)) return DecodeInOnePass(units, way, out);
    const std::optional<std::u16string> text = DecodeNarrowed(units, way);
    if (!text) return CorrectionLength{CopyInto(units, out), true};
    if (text->size() > units.size()) return std::nullopt;
    return CorrectionLength{CopyInto(*text, out), false};
}

Correction CorrectText(std::u16string_view units, int32_t USER_ANSI)
{
    if (fast::HasHighUnitNearEnds(units)) return {std::u16string(units), true};
    const Way way = WayOf(USER_ANSI);
    if (!DecodesInOnePass(way)) {
        std::optional<std::u16string> text = DecodeNarrowed(units, way);
        if (!text) return {std::u16string(units), true};
        return {std::move(*text), false};
    }
    Correction correction;
    correction.text.resize_and_overwrite(units.size(), [&](char16_t* out, size_t) {
        const CorrectionLength decoded = DecodeInOnePass(units, way, out);
        correction.unicode = decoded.unicode;
        return decoded.length;
    });
    return correction;
}
