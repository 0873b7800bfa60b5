#pragma once
// What the clipboard holds, kept while the program borrows the clipboard
// (to copy a selection and paste its repair) and put back afterwards.

#include "winlib/clipboard.h"

class KeptClipboard {
public:
    // Keeps a copy of everything on the clipboard (up to a bound); throws
    // Error("Cannot open clipboard: ...").
    KeptClipboard();
    // Puts it back if that was not done yet and the clipboard has changed
    // since: the user's clipboard is never left borrowed.
    ~KeptClipboard();
    KeptClipboard(const KeptClipboard&) = delete;
    KeptClipboard& operator=(const KeptClipboard&) = delete;

    // False when the clipboard holds what cannot be kept (a metafile, more
    // than the bound): it must not be borrowed then.
    bool Whole() const { return whole_; }
    // The clipboard's sequence number when it was kept.
    DWORD Sequence() const { return sequence_; }
    bool Changed() const { return Clipboard().SequenceNumber() != sequence_; }
    // Puts back what was kept, exactly; false when the clipboard could not
    // be opened (another program holds it) or a format was refused.
    bool PutBack() noexcept;

private:
    SavedFormats formats_;
    bool whole_ = false;
    bool putBack_ = false;
    bool heldLastWrite_ = false;  // the clipboard held the program's last write
    DWORD sequence_ = 0;
};
