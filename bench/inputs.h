#pragma once
// Benchmark inputs: widened text as a user meets it, made reproducibly.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Russian-like prose of about `units` characters, as Unicode.
std::u16string CyrillicProse(size_t units);
// Japanese-like prose of about `units` characters, as Unicode.
std::u16string JapaneseProse(size_t units);
// Bytes widened one by one into units.
std::u16string Widen(const std::string& bytes);
// Encodes Unicode text in a code page (through iconv), cut or padded with
// spaces to exactly `size` bytes.
std::string Encode(const std::u16string& text, const char* iconvName, size_t size);

// Texts of about `units` characters made to cost the automatic repair
// most, by name: right accented words, random Latin-1, random UTF-8 pairs
// as Latin-1 (no ASCII to cut at), Chinese UTF-8 as Latin-1.
std::vector<std::pair<std::string, std::u16string>> HardTexts(size_t units);
