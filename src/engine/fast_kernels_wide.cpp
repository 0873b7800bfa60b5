// The fast paths' loops for SSSE3 and AVX2, chosen at run time: each
// function names its instruction set, and the rest of the program keeps to
// SSE2.
#include "fast_kernels.h"

#include "simd.h"

#include <cstdint>
#include <immintrin.h>

namespace fast::kernels {
namespace {

// For each set of lanes to keep (bit k: lane k), the byte shuffle that packs
// them to the front, and how many they are: SSE2 has no byte shuffle, and
// dropping the lanes one by one cost more than the whole decode.
struct Compaction {
    alignas(16) uint8_t shuffle[256][16];
    uint8_t count[256];
};

constexpr Compaction MakeCompaction()
{
    Compaction c{};
    for (unsigned kept = 0; kept < 256; ++kept) {
        unsigned to = 0;
        for (unsigned lane = 0; lane < 8; ++lane) {
            if (!(kept >> lane & 1)) continue;
            c.shuffle[kept][2 * to] = static_cast<uint8_t>(2 * lane);
            c.shuffle[kept][2 * to + 1] = static_cast<uint8_t>(2 * lane + 1);
            ++to;
        }
        for (unsigned byte = 2 * to; byte < 16; ++byte) c.shuffle[kept][byte] = 0x80;
        c.count[kept] = static_cast<uint8_t>(to);
    }
    return c;
}

constexpr Compaction kCompaction = MakeCompaction();

__attribute__((target("ssse3"))) inline char16_t* StoreKept(char16_t* out, __m128i decoded, unsigned kept)
{
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(kCompaction.shuffle[kept]));
    Store(out, _mm_shuffle_epi8(decoded, shuffle));
    return out + kCompaction.count[kept];
}

__attribute__((target("avx2"))) inline __m256i Load256(const char16_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// No unit has a bit set outside `mask`.
__attribute__((target("avx2"))) inline bool OnlyBits256(__m256i v, short mask)
{
    return _mm256_testz_si256(v, _mm256_set1_epi16(static_cast<short>(~mask)));
}


// Each lane decoded as ASCII or as the lead of a two-byte sequence whose
// continuation is the lane after (in `next`).
__attribute__((target("avx2"))) inline __m256i DecodeAsciiOrLead(__m256i v, __m256i next)
{
    const __m256i pairs = _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(v, _mm256_set1_epi16(0x1F)), 6),
                                          _mm256_and_si256(next, _mm256_set1_epi16(0x3F)));
    return _mm256_blendv_epi8(pairs, v, _mm256_cmpgt_epi16(_mm256_set1_epi16(0x80), v));
}

// The lanes that lie in [from, from + count).
__attribute__((target("avx512bw"))) inline uint32_t InRange512(__m512i v, short from, short count)
{
    return _mm512_cmplt_epu16_mask(_mm512_sub_epi16(v, _mm512_set1_epi16(from)), _mm512_set1_epi16(count));
}

}  // namespace

__attribute__((target("avx2"))) size_t DecodeWithTableAvx2(const char16_t* in, size_t n, char16_t* out,
                                                            const CodeTable& table)
{
    const __m256i beforeRun = _mm256_set1_epi16(static_cast<short>(table.runFirst - 1));
    const __m256i afterRun = _mm256_set1_epi16(static_cast<short>(table.runLast + 1));
    const __m256i runOffset = _mm256_set1_epi16(static_cast<short>(table.runOffset));
    const __m256i asciiEnd = _mm256_set1_epi16(table.asciiUnchanged ? 0x80 : 0);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i v = Load256(in + i);
        if (!OnlyBits256(v, 0x00FF)) break;
        const __m256i inRun = _mm256_and_si256(_mm256_cmpgt_epi16(v, beforeRun), _mm256_cmpgt_epi16(afterRun, v));
        const __m256i same = _mm256_cmpgt_epi16(asciiEnd, v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_add_epi16(v, _mm256_and_si256(inRun, runOffset)));
        uint32_t others = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(inRun, same)));
        for (; others != 0; others &= others - 1, others &= others - 1) {
            const size_t k = i + static_cast<size_t>(__builtin_ctz(others)) / 2;
            out[k] = table.units[in[k]];
        }
    }
    return i;
}

Utf8Cursor DecodeUtf8Sse2(Utf8Cursor at, const char16_t* end)
{
    auto [p, out] = at;
    while (end - p >= static_cast<ptrdiff_t>(kLanes)) {
        if (AllAscii(Load(p))) {
            Store(out, Load(p));  // ASCII bytes are their own characters
            out += kLanes, p += kLanes;
            continue;
        }
        Utf8Step step;
        if (end - p == static_cast<ptrdiff_t>(kLanes) || !ClassifyOneAndTwoByteSequences(p, step)) break;
        alignas(16) char16_t lanes[kLanes];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), step.decoded);
        const unsigned kept = ~_mm_movemask_epi8(step.continuation);
        for (size_t k = 0; k < kLanes; ++k) {
            *out = lanes[k];
            out += kept >> (2 * k) & 1;
        }
        p += kLanes + step.leadInLastLane;
    }
    return {p, out};
}

// Both take a whole register at each step, so that the next step's loads
// never wait for this one's result: a lead in the last lane is decoded with
// the unit after the register, and that unit, first in the next, is dropped
// there as a continuation of the lead carried over.

__attribute__((target("ssse3"))) Utf8Cursor DecodeUtf8Ssse3(Utf8Cursor at, const char16_t* end)
{
    auto [p, out] = at;
    __m128i leadCarried = _mm_setzero_si128();  // lane 7: the last step ended with a lead
    for (; end - p > static_cast<ptrdiff_t>(kLanes); p += kLanes) {
        const __m128i v = Load(p), next = Load(p + 1);
        const __m128i ascii = _mm_cmpeq_epi16(_mm_andnot_si128(_mm_set1_epi16(0x7F), v), _mm_setzero_si128());
        const __m128i lead = InRange(v, 0xC2, 0xDF);
        const __m128i continuation = InRange(v, 0x80, 0xBF);
        const __m128i leadBefore = _mm_alignr_epi8(lead, leadCarried, 14);
        const __m128i wellFormed =
            _mm_or_si128(_mm_or_si128(ascii, _mm_and_si128(lead, InRange(next, 0x80, 0xBF))),
                         _mm_and_si128(continuation, leadBefore));
        if (_mm_movemask_epi8(wellFormed) != 0xFFFF) break;
        const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x1F)), 6),
                                           _mm_and_si128(next, _mm_set1_epi16(0x3F)));
        const __m128i decoded = _mm_or_si128(_mm_and_si128(ascii, v), _mm_and_si128(lead, pairs));
        const unsigned dropped = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(continuation, _mm_setzero_si128())));
        out = StoreKept(out, decoded, ~dropped & 0xFF);
        leadCarried = lead;
    }
    p += _mm_movemask_epi8(leadCarried) >> 15 & 1;  // its continuation is decoded already
    return DecodeUtf8Sse2({p, out}, end);
}

// Thirty-two units a step, classified as bytes: two registers of units
// packed into one, whose lanes' sign bits and two comparisons give masks of
// ASCII, leads and continuations, checked against one another as integers.
__attribute__((target("avx2"))) Utf8Cursor DecodeUtf8Avx2(Utf8Cursor at, const char16_t* end)
{
    auto [p, out] = at;
    constexpr ptrdiff_t kStep = 32;
    uint32_t leadCarried = 0;  // the last step ended with a lead
    for (; end - p > kStep; p += kStep) {
        const __m256i low = Load256(p), high = Load256(p + 16);
        const __m256i either = _mm256_or_si256(low, high);
        if (OnlyBits256(either, 0x007F)) {
            // Not after a lead: its continuation would have been checked.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), low);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16), high);
            out += kStep;
            leadCarried = 0;
            continue;
        }
        if (!OnlyBits256(either, 0x00FF)) break;
        // As signed bytes: continuations 0x80..0xBF lie below -64, leads
        // of two-byte sequences 0xC2..0xDF from -62 to -33.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
        const auto nonAscii = static_cast<uint32_t>(_mm256_movemask_epi8(bytes));
        const auto continuation = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(-64), bytes)));
        const auto lead = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpgt_epi8(bytes, _mm256_set1_epi8(-63)), _mm256_cmpgt_epi8(_mm256_set1_epi8(-32), bytes))));
        // Every other byte is a lead or a continuation, and each continuation
        // follows a lead; a lead in the last lane needs the unit after.
        if ((lead | continuation) != nonAscii || continuation != (lead << 1 | leadCarried)) break;
        if (lead >> 31 && (p[kStep] < 0x80 || p[kStep] > 0xBF)) break;
        const __m256i decodedLow = DecodeAsciiOrLead(low, Load256(p + 1));
        const __m256i decodedHigh = DecodeAsciiOrLead(high, Load256(p + 17));
        const uint32_t kept = ~continuation;
        out = StoreKept(out, _mm256_castsi256_si128(decodedLow), kept & 0xFF);
        out = StoreKept(out, _mm256_extracti128_si256(decodedLow, 1), kept >> 8 & 0xFF);
        out = StoreKept(out, _mm256_castsi256_si128(decodedHigh), kept >> 16 & 0xFF);
        out = StoreKept(out, _mm256_extracti128_si256(decodedHigh, 1), kept >> 24);
        leadCarried = lead >> 31;
    }
    p += leadCarried;  // its continuation is decoded already
    return DecodeUtf8Ssse3({p, out}, end);
}

// Up to thirty-two units in one register (the lanes in `present`, the unit
// after each in `nextPresent`), whose masks of ASCII, leads and
// continuations come straight from comparisons; the continuations are
// dropped by one compress. False, with nothing written, where the lanes are
// not all ASCII and whole two-byte sequences.
__attribute__((target("avx512bw,avx512vbmi2"))) inline bool DecodeUtf8Step512(const char16_t* p, uint32_t present,
                                                                              uint32_t nextPresent,
                                                                              uint32_t& leadCarried, char16_t*& out)
{
    const __m512i v = _mm512_maskz_loadu_epi16(present, p);
    const __m512i next = _mm512_maskz_loadu_epi16(nextPresent, p + 1);
    if (_mm512_test_epi16_mask(v, _mm512_set1_epi16(static_cast<short>(0xFF00)))) return false;
    const uint32_t ascii = InRange512(v, 0, 0x80) & present;
    const uint32_t continuation = InRange512(v, 0x80, 0x40);
    const uint32_t lead = InRange512(v, 0xC2, 0x1E);
    // Every lane is ASCII, a lead followed by a continuation, or a
    // continuation after a lead.
    if ((ascii | lead | continuation) != present || (lead & ~InRange512(next, 0x80, 0x40)) != 0 ||
        continuation != ((lead << 1 | leadCarried) & present))
        return false;
    const __m512i pairs = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(v, _mm512_set1_epi16(0x1F)), 6),
                                          _mm512_and_si512(next, _mm512_set1_epi16(0x3F)));
    const uint32_t kept = present & ~continuation;
    const __m512i packed = _mm512_maskz_compress_epi16(kept, _mm512_mask_blend_epi16(lead, v, pairs));
    const int count = __builtin_popcount(kept);
    // Within the room: the output never runs ahead of the input.
    if (present == ~0u)
        _mm512_storeu_si512(out, packed);
    else
        _mm512_mask_storeu_epi16(out, (1u << count) - 1, packed);
    out += count;
    leadCarried = lead >> 31;
    return true;
}

// Whole steps while there is a unit after them, then the last units of the
// text, however few, loaded and stored under a mask of the lanes that exist.
__attribute__((target("avx512bw,avx512vbmi2"))) Utf8Cursor DecodeUtf8Avx512(Utf8Cursor at, const char16_t* end)
{
    constexpr ptrdiff_t kStep = 32;
    auto [p, out] = at;
    uint32_t leadCarried = 0;  // the last step ended with a lead
    for (; end - p > kStep; p += kStep)
        if (!DecodeUtf8Step512(p, ~0u, ~0u, leadCarried, out)) break;
    if (end - p <= kStep) {
        const uint32_t present = end - p == kStep ? ~0u : (1u << (end - p)) - 1;
        if (DecodeUtf8Step512(p, present, present >> 1, leadCarried, out)) return {end, out};
    }
    p += leadCarried;  // its continuation is decoded already
    return DecodeUtf8Ssse3({p, out}, end);
}

__attribute__((target("avx2"))) size_t NarrowAvx2(const char16_t* in, size_t n, char* out)
{
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i low = Load256(in + i), high = Load256(in + i + 16);
        if (!OnlyBits256(_mm256_or_si256(low, high), 0x00FF)) break;
        // The pack works within each half: put the quarters back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
    }
    return i;
}

__attribute__((target("avx2"))) size_t BytesPrefixAvx2(const char16_t* in, size_t n)
{
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m256i any = _mm256_or_si256(_mm256_or_si256(Load256(in + i), Load256(in + i + 16)),
                                            _mm256_or_si256(Load256(in + i + 32), Load256(in + i + 48)));
        if (!OnlyBits256(any, 0x00FF)) break;
    }
    return i;
}

}  // namespace fast::kernels
