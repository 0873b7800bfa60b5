#include "scripts.h"

namespace {
#include "script_table.inc"
}  // namespace

std::span<const ScriptRun> ScriptRuns() { return kScriptRuns; }

std::span<const char* const> ScriptNames() { return kScriptNames; }

std::span<const CaseLetters> ScriptCapitals() { return kScriptCapitals; }

std::span<const CaseLetters> OtherCapitals() { return kOtherCapitals; }
