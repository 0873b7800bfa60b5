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

// In the order of their code points.
std::span<const ScriptRun> ScriptRuns();
// "DEVANAGARI", "THAI", "ETHIOPIC", ...
std::span<const char* const> ScriptNames();
