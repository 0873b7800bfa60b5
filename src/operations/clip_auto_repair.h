#pragma once
// The automatic repair of the clipboard's text (Shift+Ctrl+F11, the
// "Detect" page): the misreading is found by the text itself.

#include "engine/auto_repair.h"

#include <optional>

struct ClipAutoRepair {
    bool hasText = false;             // the clipboard held Unicode text
    Verdict verdict = Verdict::LooksRight;
    Layers layers;                    // when Repaired: what was undone
};

// Repairs the clipboard's text with the misreading found, when one is
// clearly right, and writes it back (kept for an undo).
// Errors travel as Error: "Cannot open clipboard: ...", "Out of system resources".
ClipAutoRepair ClipRepairAutomatically();

// The candidate repairs of the clipboard's text, best first; nothing when it
// holds no Unicode text.
std::optional<Ranking> ClipRankRepairs();

enum class ApplyOutcome {
    Applied,     // written back, kept for an undo
    NoText,      // the clipboard holds no Unicode text (any more)
    DoesNotFit,  // its text is not that misreading (it changed since it was ranked)
};

// Undoes the misreadings on the clipboard's whole text and writes it back.
ApplyOutcome ClipApplyRepair(const Layers& layers);
