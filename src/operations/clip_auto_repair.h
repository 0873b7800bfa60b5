#pragma once
// The automatic repair of the clipboard's text (Shift+Ctrl+F11, the
// "Detect" page, the watch on copied text): the misreading is found by the
// text itself.

#include "engine/auto_repair.h"

#include <windows.h>

#include <optional>

struct ClipAutoRepair {
    bool hasText = false;             // the clipboard held Unicode text
    Verdict verdict = Verdict::LooksRight;
    Layers layers;                    // when Repaired: what was undone
    size_t lost = 0;                  // characters given as U+FFFD, their bytes lost
};

// Repairs the clipboard's text with the misreading found, when one is
// clearly right, and writes it back (kept for an undo).
// Errors travel as Error: "Cannot open clipboard: ...", "Out of system resources".
ClipAutoRepair ClipRepairAutomatically();

// The same in three steps, so that the repair, which takes a while on a long
// text, can run while the clipboard is not held: a copy of the text, its
// repair (RepairAutomatically), and the write.
struct ClipTextCopy {
    std::u16string text;
    DWORD sequence = 0;  // the clipboard's sequence number when copied
};
// Nothing when the clipboard holds no Unicode text.
std::optional<ClipTextCopy> CopyClipText();
// ... nor when its content is this program's own or marked private: what
// a watch on copied text may look at.
std::optional<ClipTextCopy> CopyCopiedText();
// Writes the repair (keeping the text for an undo) when the clipboard still
// holds the text copied; false, and nothing written, when it has changed.
bool WriteRepairIfUnchanged(ClipTextCopy copied, std::u16string_view repaired);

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
