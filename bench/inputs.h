#pragma once
// Benchmark inputs: widened text as a user meets it, made reproducibly.

#include <cstddef>
#include <string>

// Russian-like prose of about `units` characters, as Unicode.
std::u16string CyrillicProse(size_t units);
// Japanese-like prose of about `units` characters, as Unicode.
std::u16string JapaneseProse(size_t units);
// Bytes widened one by one into units.
std::u16string Widen(const std::string& bytes);
// Encodes Unicode text in a code page (through iconv), cut or padded with
// spaces to exactly `size` bytes.
std::string Encode(const std::u16string& text, const char* iconvName, size_t size);
