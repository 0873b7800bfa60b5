#include "fast_paths.h"

#include "codepage.h"
#include "fast_kernels.h"
#include "isa.h"
#include "simd.h"
#include "unicode.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace fast {
namespace {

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


std::optional<CodeTable> BuildTable(int32_t number)
{
    char bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    const std::u16string decoded = codepage::Decode(number, {bytes, 256});
    if (decoded.size() != 256) return std::nullopt;
    return TableOf(decoded.data());
}

struct KeptEntry {
    int32_t number;
    CodeTable table;
};

// A program repairs in one code page nearly always: the last table used is
// found without a lock. Only single-byte code pages are kept, a few dozen at
// most, so absurd numbers cannot grow the store.
std::atomic<const KeptEntry*> lastUsed{nullptr};

}  // namespace

CodeTable TableOf(const char16_t* units)
{
    CodeTable table;
    std::copy(units, units + 256, table.units);
    table.asciiUnchanged = true;
    for (char16_t i = 0; i < 0x80; ++i) table.asciiUnchanged &= table.units[i] == i;
    table.runFirst = table.runLast = 0x80;
    auto follows = [&](unsigned byte) {
        return table.units[byte] == table.units[byte - 1] + 1 && table.units[byte] != kNoCharacter &&
               table.units[byte - 1] != kNoCharacter;
    };
    for (unsigned first = 0x80, last = 0x80; last < 0x100; first = ++last) {
        while (last < 0xFF && follows(last + 1)) ++last;
        if (last - first > unsigned(table.runLast - table.runFirst)) table.runFirst = first, table.runLast = last;
    }
    if (table.units[table.runFirst] == kNoCharacter) table.runFirst = 1, table.runLast = 0;  // no run at all
    table.runOffset = static_cast<uint16_t>(table.units[table.runFirst] - table.runFirst);
    return table;
}

const CodeTable* KeptTable(int32_t number)
{
    const KeptEntry* last = lastUsed.load(std::memory_order_acquire);
    return last && last->number == number ? &last->table : nullptr;
}

const CodeTable* KeepTable(int32_t number)
{
    static std::mutex mutex;
    static std::map<int32_t, std::unique_ptr<KeptEntry>> kept;
    const std::lock_guard lock(mutex);
    auto found = kept.find(number);
    if (found == kept.end()) {
        const std::optional<CodeTable> table = BuildTable(number);
        if (!table) return nullptr;
        found = kept.emplace(number, std::make_unique<KeptEntry>(KeptEntry{number, *table})).first;
    }
    lastUsed.store(found->second.get(), std::memory_order_release);
    return &found->second->table;
}

bool HasHighUnit(std::u16string_view units)
{
    const char16_t* p = units.data();
    const char16_t* end = p + units.size();
    if (isa::Used() >= isa::Level::Avx2) p += kernels::BytesPrefixAvx2(p, units.size());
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

namespace {

// Text in one script is mostly ASCII and letters of one run of a table: a
// register of those decodes by one masked addition, the few others through
// the table afterwards.
class RunDecoder {
public:
    explicit RunDecoder(const CodeTable& table)
        : beforeRun_(_mm_set1_epi16(static_cast<short>(table.runFirst - 1))),
          afterRun_(_mm_set1_epi16(static_cast<short>(table.runLast + 1))),
          runOffset_(_mm_set1_epi16(static_cast<short>(table.runOffset))),
          asciiEnd_(_mm_set1_epi16(table.asciiUnchanged ? 0x80 : 0))
    {
    }

    // Decodes the eight units at `in` into out, the others (units above
    // U+00FF among them) through `table`, which holds a character for each
    // of them: true when one of those gave kNoCharacter.
    bool Decode(const char16_t* in, char16_t* out, const char16_t* table) const
    {
        const __m128i v = Load(in);
        const __m128i inRun = _mm_and_si128(_mm_cmpgt_epi16(v, beforeRun_), _mm_cmplt_epi16(v, afterRun_));
        // Compared with a sign: units from U+8000 up are not ASCII.
        const __m128i same = _mm_and_si128(_mm_cmplt_epi16(v, asciiEnd_), _mm_cmpgt_epi16(v, _mm_set1_epi16(-1)));
        Store(out, _mm_add_epi16(v, _mm_and_si128(inRun, runOffset_)));
        bool missing = false;
        unsigned others = ~_mm_movemask_epi8(_mm_or_si128(inRun, same)) & 0xFFFF;  // two bits a unit
        for (; others != 0; others &= others - 1, others &= others - 1) {
            const size_t k = static_cast<size_t>(__builtin_ctz(others)) / 2;
            out[k] = table[in[k]];
            missing |= out[k] == kNoCharacter;
        }
        return missing;
    }

private:
    __m128i beforeRun_, afterRun_, runOffset_, asciiEnd_;
};

}  // namespace

std::optional<size_t> DecodeWithTable(std::u16string_view units, const CodeTable& table, char16_t* out)
{
    const char16_t* in = units.data();
    const size_t n = units.size();
    size_t i = isa::Used() >= isa::Level::Avx2 ? kernels::DecodeWithTableAvx2(in, n, out, table) : 0;
    const RunDecoder decoder(table);
    for (; i + kLanes <= n; i += kLanes) {
        if (!AllBytes(Load(in + i))) return std::nullopt;
        decoder.Decode(in + i, out + i, table.units);  // a code page gives every byte a character
    }
    for (; i < n; ++i) {
        if (in[i] > 0xFF) return std::nullopt;
        out[i] = table.units[in[i]];
    }
    return n;
}

std::optional<std::u16string> Translate(std::u16string_view units, const CodeTable& low, const char16_t* all)
{
    return Filled<std::u16string>(units.size(), [&](char16_t* out) -> std::optional<size_t> {
        const char16_t* in = units.data();
        const size_t n = units.size();
        const RunDecoder decoder(low);
        bool missing = false;
        size_t i = 0;
        for (; i + kLanes <= n; i += kLanes) missing |= decoder.Decode(in + i, out + i, all);
        for (; i < n; ++i) {
            out[i] = all[in[i]];
            missing |= out[i] == kNoCharacter;
        }
        if (missing) return std::nullopt;
        return n;
    });
}

std::optional<size_t> DecodeUtf8(std::u16string_view units, char16_t* out)
{
    const isa::Level level = isa::Used();
    const auto bulk = level == isa::Level::Avx512  ? kernels::DecodeUtf8Avx512
                      : level == isa::Level::Avx2  ? kernels::DecodeUtf8Avx2
                      : level == isa::Level::Ssse3 ? kernels::DecodeUtf8Ssse3
                                                   : kernels::DecodeUtf8Sse2;
    kernels::Utf8Cursor at{units.data(), out};
    const char16_t* end = at.in + units.size();
    for (;;) {
        // ASCII and two-byte sequences in whole registers; anything else
        // (longer sequences, the last few units) through the full rule.
        if (end - at.in >= static_cast<ptrdiff_t>(kLanes)) at = bulk(at, end);
        if (at.in == end) break;
        const int taken = utf8::DecodeSequence(at.in, end, at.out);
        if (taken == 0) {
            // Not well-formed, unless a unit above U+00FF is the cause or
            // comes later: then the text is genuine Unicode.
            if (HasHighUnit({at.in, static_cast<size_t>(end - at.in)})) return std::nullopt;
            return 0;
        }
        at.in += taken;
    }
    return static_cast<size_t>(at.out - out);
}

std::optional<std::u16string> DecodeUtf8(std::u16string_view units)
{
    return Filled<std::u16string>(units.size(), [&](char16_t* out) { return DecodeUtf8(units, out); });
}

std::optional<std::string> Narrow(std::u16string_view units)
{
    return Filled<std::string>(units.size(), [&](char* out) -> std::optional<size_t> {
        const char16_t* in = units.data();
        const size_t n = units.size();
        size_t i = isa::Used() >= isa::Level::Avx2 ? kernels::NarrowAvx2(in, n, out) : 0;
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
