#include "clip_get_and_correct.h"

#include "clip_text.h"
#include "clip_undo.h"
#include "engine/correct_text.h"

#include <algorithm>
#include <optional>

namespace {

// The repair of the clipboard's text written straight into a block for the
// clipboard, so that writing it back copies nothing more.
struct RepairInBlock {
    ClipboardTextBlock block;
    size_t length = 0;
    bool unicode = false;

    RepairInBlock(std::u16string_view units, int32_t USER_ANSI) : block(units.size())
    {
        if (const std::optional<CorrectionLength> into = CorrectTextInto(units, USER_ANSI, block.Units())) {
            length = into->length, unicode = into->unicode;
            return;
        }
        // A code page that gives more characters than bytes.
        const Correction corrected = CorrectText(units, USER_ANSI);
        block = ClipboardTextBlock(corrected.text.size());
        std::copy(corrected.text.begin(), corrected.text.end(), block.Units());
        length = corrected.text.size(), unicode = corrected.unicode;
    }
    std::u16string_view Text() const { return {block.Units(), length}; }
};

}  // namespace

ClipCorrection ClipGetAndCorrect(int32_t USER_ANSI, bool SetClip, bool KeepResult)
{
    ClipboardOpen open(Clipboard());  // held from reading to writing back
    ClipText clipText;
    if (!clipText.Units()) return {};
    const std::u16string_view units = *clipText.Units();
    if (!SetClip) {
        Correction corrected = CorrectText(units, USER_ANSI);
        if (corrected.text.empty() && !units.empty()) return {{}, corrected.unicode, ClipOutcome::Undecodable};
        const size_t length = corrected.text.size();
        return {std::move(corrected.text), corrected.unicode, ClipOutcome::Corrected, length};
    }

    RepairInBlock repair(units, USER_ANSI);
    // Text that gives nothing in this code page stays as it is: replacing
    // the user's text with nothing would lose it.
    if (repair.length == 0 && !units.empty()) return {{}, repair.unicode, ClipOutcome::Undecodable};
    ClipCorrection result{KeepResult ? std::u16string(repair.Text()) : std::u16string(), repair.unicode,
                          ClipOutcome::Corrected, repair.length};

    // Text the repair leaves as it was is not written back: that would drop
    // every other format the clipboard holds (HTML, an image, the locale)
    // and give clipboard histories a second copy.
    if (repair.Text() != units)
        ReplaceClipText(clipText.ReleaseForReplace(), std::move(repair.block).Finish(repair.length));
    return result;
}
