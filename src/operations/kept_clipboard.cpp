#include "kept_clipboard.h"

#include "clip_undo.h"

namespace {
// As much as an undo keeps of the formats beside a text.
constexpr size_t kMostKeptBytes = 32 << 20;
}  // namespace

KeptClipboard::KeptClipboard()
{
    ClipboardOpen open(Clipboard());
    formats_ = Clipboard().SaveFormats({}, kMostKeptBytes);
    whole_ = Clipboard().SavedWhole(formats_);
    sequence_ = Clipboard().SequenceNumber();
    heldLastWrite_ = CanUndoClipWrite();
}

KeptClipboard::~KeptClipboard()
{
    if (!putBack_ && whole_ && Changed()) PutBack();
}

bool KeptClipboard::PutBack() noexcept
{
    try {
        ClipboardOpen open(Clipboard());
        // Adding to the clipboard empties it first; an empty one stays so.
        putBack_ = Clipboard().AddFormats(formats_);
        // Putting back is a write of the program's: an undo would now take
        // back what was kept, unless it was the last write itself.
        if (!heldLastWrite_) ForgetClipWrite();
    } catch (...) {
        putBack_ = false;
    }
    return putBack_;
}
