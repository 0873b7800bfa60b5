#pragma once
// The Unicode text of the clipboard, which the caller holds open, read where
// the clipboard keeps it: valid until the clipboard is written or closed.

#include "clip_undo.h"
#include "text_block.h"
#include "winlib/clipboard.h"

#include <optional>
#include <string>
#include <string_view>

class ClipText {
public:
    ClipText()
        : block_(Clipboard().HasFormat(CF_UNICODETEXT) ? Clipboard().GetAsHandle(CF_UNICODETEXT) : nullptr),
          lock_(block_)
    {
        if (lock_) units_ = UnitsOfBlock(lock_.get(), GlobalSize(block_));
    }

    // Nothing when the clipboard holds no Unicode text.
    std::optional<std::u16string_view> Units() const
    {
        return lock_ ? std::optional(units_) : std::nullopt;
    }
    // Before the clipboard is written: its block then goes.
    void Release() { lock_.unlock(); }
    // Right before the text is replaced: a copy of it for the undo
    // (ReplaceClipText's original), and the block let go.
    std::u16string ReleaseForReplace()
    {
        std::u16string original = CopyForUndo(units_);
        Release();
        return original;
    }

private:
    HANDLE block_;
    GlobalLockGuard lock_;
    std::u16string_view units_;
};
