#pragma once
// The one correction operation behind the button and the hotkey: read the
// clipboard's Unicode text, repair it, and optionally put it back.

#include <cstdint>
#include <string>

// What the clipboard offered, for callers that tell the user.
enum class ClipOutcome {
    NoText,       // no Unicode text could be read
    Undecodable,  // text was there but gave nothing in the code page; left unchanged
    Corrected,    // text was read and repaired (and written back when asked and changed)
};

struct ClipCorrection {
    std::u16string Result;  // the repaired text; empty unless Corrected
    bool Unicode = false;   // the text was genuine Unicode; meaningful only when a text was read
    ClipOutcome outcome = ClipOutcome::NoText;
};

// Errors travel as Error: "Cannot open clipboard: ...", "Invalid code page",
// "Out of system resources".
ClipCorrection ClipGetAndCorrect(int32_t USER_ANSI, bool SetClip);
