#include "clip_undo.h"

#include "base/error.h"
#include "winlib/clipboard.h"

#include <algorithm>
#include <optional>

namespace {

// The other formats a write drops are kept while they come to no more than
// this in all: the HTML, RTF and images copied with a text are kept, a
// clipboard of hundreds of megabytes is not held twice.
constexpr size_t kMostSavedBytes = 32 << 20;

struct Before {
    std::u16string text;
    SavedFormats formats;
    bool markedPrivate;
};

std::optional<Before>& LastWrite()
{
    static std::optional<Before> before;
    return before;
}

}  // namespace

void ReplaceClipText(std::u16string original, std::u16string_view text)
{
    ClipboardTextBlock block(text.size());
    std::copy(text.begin(), text.end(), block.Units());
    ReplaceClipText(std::move(original), std::move(block).Finish(text.size()));
}

void ReplaceClipText(std::u16string original, ScopedGlobal text)
{
    constexpr UINT kTextFormats[] = {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT};
    SavedFormats formats = Clipboard().SaveFormats(kTextFormats, kMostSavedBytes);
    const bool markedPrivate = Clipboard().MarkedPrivate();
    try {
        Clipboard().SetTextBlock(std::move(text));
    } catch (const Error&) {
        if (!Clipboard().HasFormat(CF_UNICODETEXT)) {
            try {
                Clipboard().SetAsText(original);
                Clipboard().AddFormats(formats);
            } catch (const Error&) {
                // The first error is the one to report.
            }
        }
        throw;
    }
    LastWrite() = Before{std::move(original), std::move(formats), markedPrivate};
}

std::u16string CopyForUndo(std::u16string_view text)
{
    std::u16string copy;
    if (LastWrite()) copy = std::move(LastWrite()->text);
    LastWrite().reset();
    if (copy.capacity() / 2 > text.size()) copy = std::u16string();  // not to hold far more than the text
    copy.assign(text);
    return copy;
}

bool CanUndoClipWrite()
{
    // Every write of the program's goes through here or Undo, which forgets.
    return LastWrite() && Clipboard().SequenceAfterLastWrite() == Clipboard().SequenceNumber();
}

UndoOutcome UndoClipWrite()
{
    if (!LastWrite()) return UndoOutcome::NothingToUndo;
    ClipboardOpen open(Clipboard());
    if (!CanUndoClipWrite()) return UndoOutcome::ClipboardChanged;
    Clipboard().SetAsText(LastWrite()->text);
    Clipboard().AddFormats(LastWrite()->formats);
    LastWrite().reset();
    return UndoOutcome::Undone;
}

void ForgetClipWrite() { LastWrite().reset(); }

void ForgetPrivateClipWriteOnceChanged()
{
    if (LastWrite() && LastWrite()->markedPrivate && !CanUndoClipWrite()) LastWrite().reset();
}
