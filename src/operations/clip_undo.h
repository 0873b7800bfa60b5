#pragma once
// The program's own writes of the clipboard's text, and taking the last one
// back. What the clipboard held before the write (its text, and its other
// formats within a bound) is kept until the next write.

#include "winlib/scoped.h"

#include <string>
#include <string_view>

// Replaces the text of the clipboard, which the caller holds open, keeping
// what it held for an undo; original is its text (read from a block that
// goes when the clipboard is emptied). Should the write fail, the original
// text goes back before the error goes on, so that the user never loses
// what was copied.
void ReplaceClipText(std::u16string original, std::u16string_view text);
// The same with the new text in a block made ready for the clipboard
// (ClipboardTextBlock::Finish).
void ReplaceClipText(std::u16string original, ScopedGlobal text);

// A copy of the text about to be replaced, for ReplaceClipText, made in the
// memory of the last write's copy where it is large enough: that memory is
// already the program's, where a fresh block pays a page fault for every
// page it touches. Call it only right before a write: the last write can no
// longer be undone once it is called.
std::u16string CopyForUndo(std::u16string_view text);

// True while the clipboard still holds what the program last wrote.
bool CanUndoClipWrite();

enum class UndoOutcome {
    Undone,            // the clipboard holds again what it held before the write
    ClipboardChanged,  // someone wrote to it since; nothing was touched
    NothingToUndo,
};

// Errors travel as Error: "Cannot open clipboard: ...", "Out of system resources".
UndoOutcome UndoClipWrite();

// Forgets the last write (for tests, which start afresh).
void ForgetClipWrite();

// Call whenever the clipboard changes: what a write replaced that was marked
// private (a password, say) is kept no longer than the write stays.
void ForgetPrivateClipWriteOnceChanged();
