#pragma once
// The loops of the fast paths for each instruction set. Each goes as far as
// whole registers of units it can take; the caller finishes the rest with
// the SSE2 loop, which also finds what stopped it (a unit above U+00FF, a
// longer UTF-8 sequence, the end).

#include "fast_paths.h"

#include <cstddef>

namespace fast::kernels {

// Units in [0, returned) decoded through the table into out.
size_t DecodeWithTableAvx2(const char16_t* in, size_t n, char16_t* out, const CodeTable& table);

// Where a UTF-8 decode stands: the next unit to read, the next to write.
// (Passed and returned by value, so that the loops keep both in registers.)
struct Utf8Cursor {
    const char16_t* in;
    char16_t* out;
};

// UTF-8 of ASCII and two-byte sequences, decoded from `at` on: where it
// stopped.
Utf8Cursor DecodeUtf8Sse2(Utf8Cursor at, const char16_t* end);
Utf8Cursor DecodeUtf8Ssse3(Utf8Cursor at, const char16_t* end);
Utf8Cursor DecodeUtf8Avx2(Utf8Cursor at, const char16_t* end);
// Also takes the last units of the text, however few.
Utf8Cursor DecodeUtf8Avx512(Utf8Cursor at, const char16_t* end);

// The low bytes of units in [0, returned) into out.
size_t NarrowAvx2(const char16_t* in, size_t n, char* out);

// Units in [0, returned) are below U+0100: whole blocks are looked at while
// none holds a unit above.
size_t BytesPrefixAvx2(const char16_t* in, size_t n);

}  // namespace fast::kernels
