#pragma once
// SSE2 helpers shared by the fast paths (SSE2 is the floor: every machine
// that runs the program has it).

#include <cstddef>
#include <emmintrin.h>

namespace fast {

constexpr size_t kLanes = 8;  // units in a 128-bit register

inline __m128i Load(const char16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(char16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// True when no unit has a bit set outside `mask`.
inline bool OnlyBits(__m128i v, short mask)
{
    const __m128i outside = _mm_andnot_si128(_mm_set1_epi16(mask), v);
    return _mm_movemask_epi8(_mm_cmpeq_epi16(outside, _mm_setzero_si128())) == 0xFFFF;
}

inline bool AllBytes(__m128i v) { return OnlyBits(v, 0x00FF); }
inline bool AllAscii(__m128i v) { return OnlyBits(v, 0x007F); }

// Lanes from low to high, as signed 16-bit values (units here are below 0x100
// or already known not to be).
inline __m128i InRange(__m128i x, short low, short high)
{
    return _mm_and_si128(_mm_cmpgt_epi16(x, _mm_set1_epi16(static_cast<short>(low - 1))),
                         _mm_cmplt_epi16(x, _mm_set1_epi16(static_cast<short>(high + 1))));
}

// Eight units (and the one after) that hold only ASCII and whole two-byte
// UTF-8 sequences, classified: the decoded lanes (every lane decoded as if
// it began a character) and the lanes that continue a character, to be
// dropped. False for anything else.
struct Utf8Step {
    __m128i decoded, continuation;
    bool leadInLastLane;  // took the unit after the eight
};

inline bool ClassifyOneAndTwoByteSequences(const char16_t* p, Utf8Step& step)
{
    const __m128i v = Load(p), next = Load(p + 1);
    // Compared without a sign: units from U+8000 up are not ASCII.
    const __m128i ascii = _mm_cmpeq_epi16(_mm_andnot_si128(_mm_set1_epi16(0x7F), v), _mm_setzero_si128());
    const __m128i lead = InRange(v, 0xC2, 0xDF);
    const __m128i continuation = InRange(v, 0x80, 0xBF);
    const __m128i leadBefore = _mm_slli_si128(lead, 2);  // lane 0: no lead before it here
    const __m128i continuationAfter = InRange(next, 0x80, 0xBF);
    const __m128i wellFormed = _mm_or_si128(_mm_or_si128(ascii, _mm_and_si128(lead, continuationAfter)),
                                            _mm_and_si128(continuation, leadBefore));
    if (_mm_movemask_epi8(wellFormed) != 0xFFFF) return false;
    const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x1F)), 6),
                                       _mm_and_si128(next, _mm_set1_epi16(0x3F)));
    step.decoded = _mm_or_si128(_mm_and_si128(ascii, v), _mm_and_si128(lead, pairs));
    step.continuation = continuation;
    step.leadInLastLane = _mm_movemask_epi8(lead) >> 14 & 1;
    return true;
}

}  // namespace fast
