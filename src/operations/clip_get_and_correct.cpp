#include "clip_get_and_correct.h"

#include "base/error.h"
#include "engine/correct_text.h"
#include "text_block.h"
#include "winlib/clipboard.h"

namespace {

// Writes the repaired text; should the write fail after the clipboard was
// emptied, puts the original text back before the error goes on, so that
// the user never loses what was copied.
void WriteBack(std::u16string_view text, std::u16string_view original)
{
    try {
        Clipboard().SetAsText(text);
    } catch (const Error&) {
        if (!Clipboard().HasFormat(CF_UNICODETEXT)) {
            try {
                Clipboard().SetAsText(original);
            } catch (const Error&) {
                // The first error is the one to report.
            }
        }
        throw;
    }
}

}  // namespace

ClipCorrection ClipGetAndCorrect(int32_t USER_ANSI, bool SetClip)
{
    ClipboardOpen open(Clipboard());  // held from reading to writing back
    if (!Clipboard().HasFormat(CF_UNICODETEXT)) return {};
    const HANDLE ClipboardData = Clipboard().GetAsHandle(CF_UNICODETEXT);
    if (!ClipboardData) return {};
    GlobalLockGuard Ptr(ClipboardData);
    if (!Ptr) return {};
    const SIZE_T Size = GlobalSize(ClipboardData);

    const std::u16string_view units = UnitsOfBlock(Ptr.get(), Size);
    Correction corrected = CorrectText(units, USER_ANSI);

    // Text that gives nothing in this code page stays as it is: replacing
    // the user's text with nothing would lose it.
    if (corrected.text.empty() && !units.empty()) return {{}, corrected.unicode, ClipOutcome::Undecodable};

    // Text the repair leaves as it was is not written back: that would drop
    // every other format the clipboard holds (HTML, an image, the locale)
    // and give clipboard histories a second copy.
    if (SetClip && corrected.text != units) {
        const std::u16string original(units);  // the block goes when the clipboard is emptied
        Ptr.unlock();
        WriteBack(corrected.text, original);
    }
    return {std::move(corrected.text), corrected.unicode, ClipOutcome::Corrected};
}
