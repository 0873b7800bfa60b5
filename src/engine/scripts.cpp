/*
 * Looks code points up in generated tables: a binary search over sorted runs finds the script run,
 * and a bitmap filled on first use tells unassigned ones.
 */
#include "scripts.h"

#include <algorithm>
#include <bitset>

namespace {
#include "script_table.inc"
}  // namespace

std::span<const ScriptRun> ScriptRuns() { return kScriptRuns; }

const ScriptRun* ScriptRunOf(char32_t c)
{
    const std::span<const ScriptRun> runs = kScriptRuns;
    if (c < runs.front().first) return nullptr;  // Latin's, mostly: at once
    const auto run = std::upper_bound(runs.begin(), runs.end(), c,
                                      [](char32_t unit, const ScriptRun& r) { return unit < r.first; });
    // Only the last run starting at or before c can hold it; the early return above guarantees
    // there is one.
    if (c > std::prev(run)->last) return nullptr;
    return &*std::prev(run);
}

bool IsMark(char32_t c)
{
    const ScriptRun* run = ScriptRunOf(c);
    return run && run->kind == ScriptKind::Mark;
}

std::span<const char* const> ScriptNames() { return kScriptNames; }

std::span<const CaseLetters> ScriptCapitals() { return kScriptCapitals; }

std::span<const CaseLetters> OtherCapitals() { return kOtherCapitals; }

bool Assigned(char32_t c)
{
    static const std::bitset<0x10000> unassigned = [] {
        std::bitset<0x10000> bits;
        // u is wider than the run's bounds, so a run ending at U+FFFF still ends the loop.
        for (const CodePointRun& run : kUnassigned)
            for (char32_t u = run.first; u <= run.last; ++u) bits.set(u);
        return bits;
    }();
    return c > 0xFFFF || !unassigned[c];
}
