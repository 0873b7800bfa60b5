#pragma once
// The scripts Unicode encodes beyond Latin, Greek, Cyrillic, the ideographs,
// kana and Hangul syllables: their characters as runs of code points, each
// of one script and one kind (tools/make-scripts.py writes the table).

#include <cstdint>
#include <span>

enum class ScriptKind : uint8_t { Letter, Mark, Digit, Punctuation };

struct ScriptRun {
    char32_t first, last;
    uint8_t script;  // its place in ScriptNames()
    ScriptKind kind;
};

struct CodePointRun {
    char16_t first, last;
};

struct CaseLetters {
    char16_t capital, small;
};

// In the order of their code points.
std::span<const ScriptRun> ScriptRuns();
// The run a code point is in; null for none.
const ScriptRun* ScriptRunOf(char32_t c);
// A combining mark of one of these scripts (Hebrew's points, Devanagari's
// vowel signs).
bool IsMark(char32_t c);
// The capitals among their letters below U+10000, with their small letters.
std::span<const CaseLetters> ScriptCapitals();
// The capitals of Latin Extended-A and -B, Greek and Cyrillic, with theirs.
std::span<const CaseLetters> OtherCapitals();
// Whether Unicode gives the code point a character (every one beyond
// U+FFFF is taken as given).
bool Assigned(char32_t c);
// "DEVANAGARI", "THAI", "ETHIOPIC", ...
std::span<const char* const> ScriptNames();
