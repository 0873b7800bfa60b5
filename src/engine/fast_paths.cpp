#include "fast_paths.h"

#include "codepage.h"
#include "unicode.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>  // SSE2, which every machine that runs the program has

namespace fast {
namespace {

constexpr size_t kLanes = 8;  // units in a 128-bit register

__m128i Load(const char16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(char16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// True when no unit has a bit set outside `mask`.
bool OnlyBits(__m128i v, short mask)
{
    const __m128i outside = _mm_andnot_si128(_mm_set1_epi16(mask), v);
    return _mm_movemask_epi8(_mm_cmpeq_epi16(outside, _mm_setzero_si128())) == 0xFFFF;
}

bool AllBytes(__m128i v) { return OnlyBits(v, 0x00FF); }
bool AllAscii(__m128i v) { return OnlyBits(v, 0x007F); }

// Fills a string of room for `size` elements through `fill`, which returns
// the length it wrote, or nothing to give up; nothing is zeroed first.
// (The size handed to the callback is not used: some libstdc++ releases
// pass the capacity there instead.)
template <typename String, typename Fill>
std::optional<String> Filled(size_t size, Fill fill)
{
    bool gaveUp = false;
    String text;
    text.resize_and_overwrite(size, [&](auto* out, size_t) {
        const std::optional<size_t> written = fill(out);
        gaveUp = !written;
        return written.value_or(0);
    });
    if (gaveUp) return std::nullopt;
    return text;
}

}  // namespace

std::optional<CodeTable> SingleByteTable(int32_t number)
{
    if (!codepage::IsSingleByte(number)) return std::nullopt;
    char bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    const std::u16string decoded = codepage::Decode(number, {bytes, 256});
    if (decoded.size() != 256) return std::nullopt;
    CodeTable table;
    std::copy(decoded.begin(), decoded.end(), table.units);
    table.asciiUnchanged = true;
    for (char16_t i = 0; i < 0x80; ++i) table.asciiUnchanged &= table.units[i] == i;
    table.runFirst = table.runLast = 0x80;
    for (unsigned first = 0x80, last = 0x80; last < 0x100; first = ++last) {
        while (last < 0xFF && table.units[last + 1] == table.units[last] + 1) ++last;
        if (last - first > unsigned(table.runLast - table.runFirst)) table.runFirst = first, table.runLast = last;
    }
    table.runOffset = static_cast<uint16_t>(table.units[table.runFirst] - table.runFirst);
    return table;
}

bool HasHighUnit(std::u16string_view units)
{
    const char16_t* p = units.data();
    const char16_t* end = p + units.size();
    for (; end - p >= 4 * static_cast<ptrdiff_t>(kLanes); p += 4 * kLanes) {
        const __m128i any = _mm_or_si128(_mm_or_si128(Load(p), Load(p + 8)), _mm_or_si128(Load(p + 16), Load(p + 24)));
        if (!AllBytes(any)) return true;
    }
    return std::any_of(p, end, [](char16_t unit) { return unit > 0xFF; });
}

bool HasHighUnitNearEnds(std::u16string_view units)
{
    constexpr size_t kProbe = 2048;
    if (units.size() <= 2 * kProbe) return HasHighUnit(units);
    return HasHighUnit(units.substr(0, kProbe)) || HasHighUnit(units.substr(units.size() - kProbe));
}

std::optional<std::u16string> DecodeWithTable(std::u16string_view units, const CodeTable& table)
{
    const __m128i beforeRun = _mm_set1_epi16(static_cast<short>(table.runFirst - 1));
    const __m128i afterRun = _mm_set1_epi16(static_cast<short>(table.runLast + 1));
    const __m128i runOffset = _mm_set1_epi16(static_cast<short>(table.runOffset));
    const __m128i asciiEnd = _mm_set1_epi16(table.asciiUnchanged ? 0x80 : 0);
    return Filled<std::u16string>(units.size(), [&](char16_t* out) -> std::optional<size_t> {
        const char16_t* in = units.data();
        const size_t n = units.size();
        size_t i = 0;
        for (; i + kLanes <= n; i += kLanes) {
            const __m128i v = Load(in + i);
            if (!AllBytes(v)) return std::nullopt;
            // Text in one script is mostly ASCII and letters of one run:
            // those decode by one masked addition, the few others through
            // the table afterwards.
            const __m128i inRun = _mm_and_si128(_mm_cmpgt_epi16(v, beforeRun), _mm_cmplt_epi16(v, afterRun));
            const __m128i same = _mm_cmplt_epi16(v, asciiEnd);
            Store(out + i, _mm_add_epi16(v, _mm_and_si128(inRun, runOffset)));
            unsigned others = ~_mm_movemask_epi8(_mm_or_si128(inRun, same)) & 0xFFFF;  // two bits a unit
            for (; others != 0; others &= others - 1, others &= others - 1) {
                const size_t k = i + static_cast<size_t>(__builtin_ctz(others)) / 2;
                out[k] = table.units[in[k]];
            }
        }
        for (; i < n; ++i) {
            if (in[i] > 0xFF) return std::nullopt;
            out[i] = table.units[in[i]];
        }
        return n;
    });
}

namespace {

// Eight units (and the one after) that hold only ASCII and whole two-byte
// sequences (Cyrillic, Greek, ...) decoded at once: every lane is decoded as
// if it began a character, then the lanes that continue one are dropped as
// they are stored. False, with nothing done, for anything else.
bool DecodeOneAndTwoByteSequences(const char16_t*& p, char16_t*& out)
{
    const __m128i v = Load(p), next = Load(p + 1);
    auto inRange = [](__m128i x, short low, short high) {
        return _mm_and_si128(_mm_cmpgt_epi16(x, _mm_set1_epi16(low - 1)), _mm_cmplt_epi16(x, _mm_set1_epi16(high + 1)));
    };
    // Compared without a sign: units from U+8000 up are not ASCII.
    const __m128i ascii = _mm_cmpeq_epi16(_mm_andnot_si128(_mm_set1_epi16(0x7F), v), _mm_setzero_si128());
    const __m128i lead = inRange(v, 0xC2, 0xDF);
    const __m128i continuation = inRange(v, 0x80, 0xBF);
    const __m128i leadBefore = _mm_slli_si128(lead, 2);  // lane 0: no lead before it here
    const __m128i continuationAfter = inRange(next, 0x80, 0xBF);
    const __m128i wellFormed = _mm_or_si128(_mm_or_si128(ascii, _mm_and_si128(lead, continuationAfter)),
                                            _mm_and_si128(continuation, leadBefore));
    if (_mm_movemask_epi8(wellFormed) != 0xFFFF) return false;

    const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x1F)), 6),
                                       _mm_and_si128(next, _mm_set1_epi16(0x3F)));
    const __m128i decoded = _mm_or_si128(_mm_and_si128(ascii, v), _mm_and_si128(lead, pairs));
    const unsigned kept = ~_mm_movemask_epi8(continuation);
    alignas(16) char16_t lanes[kLanes];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), decoded);
    for (size_t k = 0; k < kLanes; ++k) {
        *out = lanes[k];
        out += kept >> (2 * k) & 1;
    }
    // A lead in the last lane took the unit after the eight.
    p += kLanes + (_mm_movemask_epi8(lead) >> 14 & 1);
    return true;
}

}  // namespace

std::optional<std::u16string> DecodeUtf8(std::u16string_view units)
{
    bool genuine = false;
    std::optional<std::u16string> decoded = Filled<std::u16string>(units.size(), [&](char16_t* out) -> std::optional<size_t> {
        char16_t* const start = out;
        const char16_t* p = units.data();
        const char16_t* end = p + units.size();
        while (p < end) {
            if (end - p >= static_cast<ptrdiff_t>(kLanes) && AllAscii(Load(p))) {
                Store(out, Load(p));  // ASCII bytes are their own characters
                out += kLanes;
                p += kLanes;
                continue;
            }
            if (end - p > static_cast<ptrdiff_t>(kLanes) && DecodeOneAndTwoByteSequences(p, out)) continue;
            const int taken = utf8::DecodeSequence(p, end, out);
            if (taken == 0) {
                // Not well-formed, unless a unit above U+00FF is the cause or
                // comes later: then the text is genuine Unicode.
                genuine = HasHighUnit({p, static_cast<size_t>(end - p)});
                return std::nullopt;
            }
            p += taken;
        }
        return static_cast<size_t>(out - start);
    });
    if (genuine) return std::nullopt;
    if (!decoded) return std::u16string();
    return decoded;
}

std::optional<std::string> Narrow(std::u16string_view units)
{
    return Filled<std::string>(units.size(), [&](char* out) -> std::optional<size_t> {
        const char16_t* in = units.data();
        const size_t n = units.size();
        size_t i = 0;
        for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
            const __m128i low = Load(in + i), high = Load(in + i + kLanes);
            if (!AllBytes(_mm_or_si128(low, high))) return std::nullopt;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
        }
        for (; i < n; ++i) {
            if (in[i] > 0xFF) return std::nullopt;
            out[i] = static_cast<char>(in[i]);
        }
        return n;
    });
}

}  // namespace fast
