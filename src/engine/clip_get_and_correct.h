#pragma once
// The one correction operation behind the button and the hotkey: read the
// clipboard's Unicode text, repair it, and optionally put it back.

#include <cstdint>
#include <string>
#include <string_view>

#include "text_block.h"

// What the clipboard offered, for callers that tell the user.
enum class ClipOutcome {
    NoText,       // no Unicode text could be read
    Undecodable,  // text was there but gave nothing in the code page; left unchanged
    Corrected,    // text was read and repaired (and written back when asked)
};

// Errors travel as Error: "Cannot open clipboard: ...", "Invalid code page",
// "Out of system resources". Unicode is written only when a text block was read.
std::u16string ClipGetAndCorrect(int32_t USER_ANSI, bool SetClip, bool& Unicode,
                                 ClipOutcome* outcome = nullptr);
