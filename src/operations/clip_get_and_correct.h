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
    std::u16string Result;  // the repaired text; empty unless Corrected and asked for
    bool Unicode = false;   // the text was genuine Unicode; meaningful only when a text was read
    ClipOutcome outcome = ClipOutcome::NoText;
    size_t length = 0;  // units of the repaired text, asked for or not
};

// Errors travel as Error: "Cannot open clipboard: ...", "Invalid code page",
// "Out of system resources".
// KeepResult false leaves Result empty: the hotkey tells only what happened,
// and the repaired text then exists once, in the block on the clipboard.
ClipCorrection ClipGetAndCorrect(int32_t USER_ANSI, bool SetClip, bool KeepResult = true);
