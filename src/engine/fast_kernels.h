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

// UTF-8 of ASCII and two-byte sequences: p and out move past what was decoded.
void DecodeUtf8Sse2(const char16_t*& p, const char16_t* end, char16_t*& out);
void DecodeUtf8Ssse3(const char16_t*& p, const char16_t* end, char16_t*& out);
void DecodeUtf8Avx2(const char16_t*& p, const char16_t* end, char16_t*& out);

// The low bytes of units in [0, returned) into out.
size_t NarrowAvx2(const char16_t* in, size_t n, char* out);

// Units in [0, returned) are below U+0100: whole blocks are looked at while
// none holds a unit above.
size_t BytesPrefixAvx2(const char16_t* in, size_t n);

}  // namespace fast::kernels
