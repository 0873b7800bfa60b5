#include "clip_get_and_correct.h"

#include "clip_text.h"
#include "clip_undo.h"
#include "engine/correct_text.h"

ClipCorrection ClipGetAndCorrect(int32_t USER_ANSI, bool SetClip)
{
    ClipboardOpen open(Clipboard());  // held from reading to writing back
    ClipText clipText;
    if (!clipText.Units()) return {};
    const std::u16string_view units = *clipText.Units();
    Correction corrected = CorrectText(units, USER_ANSI);

    // Text that gives nothing in this code page stays as it is: replacing
    // the user's text with nothing would lose it.
    if (corrected.text.empty() && !units.empty()) return {{}, corrected.unicode, ClipOutcome::Undecodable};

    // Text the repair leaves as it was is not written back: that would drop
    // every other format the clipboard holds (HTML, an image, the locale)
    // and give clipboard histories a second copy.
    if (SetClip && corrected.text != units) {
        std::u16string original(units);  // the block goes when the clipboard is emptied
        clipText.Release();
        ReplaceClipText(std::move(original), corrected.text);
    }
    return {std::move(corrected.text), corrected.unicode, ClipOutcome::Corrected};
}
