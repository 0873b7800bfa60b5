#pragma once
// The single passes behind CorrectText. Each decodes widened bytes straight
// from the units and gives nothing when it meets a unit above U+00FF: the
// text is then genuine Unicode. Each picks the widest instruction set the
// processor has (isa.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fast {

// A single-byte code page: the character of each byte.
struct CodeTable {
    char16_t units[256];
    bool asciiUnchanged;  // bytes below 0x80 are their own characters
    // The longest run of bytes above 0x7F whose characters follow one
    // another (а to я in 1251): decoded by adding runOffset.
    uint16_t runFirst, runLast, runOffset;
};

// The table of a single-byte code page, once built, is kept for the life of
// the program (safe from any thread). KeptTable finds it with no look-up of
// the platform's (null when none is kept); KeepTable builds it for a code
// page that codepage::WidthOf calls single-byte (null should the platform
// not decode its bytes one to one).
const CodeTable* KeptTable(int32_t number);
const CodeTable* KeepTable(int32_t number);
// U+FFFF, a noncharacter no code page gives: in a table, a byte (or a
// unit) that gives no character. Never part of a table's run.
constexpr char16_t kNoCharacter = 0xFFFF;

// The table of 256 characters.
CodeTable TableOf(const char16_t* units);

bool HasHighUnit(std::u16string_view units);
// Genuine Unicode text has characters above U+00FF all through it: looking
// at both ends first finds them before anything is decoded.
bool HasHighUnitNearEnds(std::u16string_view units);

// These write into `out`, room for units.size() units, and return the
// number of units written.
std::optional<size_t> DecodeWithTable(std::u16string_view units, const CodeTable& table, char16_t* out);
// Strict UTF-8; no units when the bytes are not well-formed.
std::optional<size_t> DecodeUtf8(std::u16string_view units, char16_t* out);
std::optional<std::u16string> DecodeUtf8(std::u16string_view units);

// Each unit through `all`, a character for every unit, whose first 256
// `low` describes: nothing when a unit gives kNoCharacter.
std::optional<std::u16string> Translate(std::u16string_view units, const CodeTable& low, const char16_t* all);

// The low byte of every unit: Bytes_A.
std::optional<std::string> Narrow(std::u16string_view units);

}  // namespace fast
