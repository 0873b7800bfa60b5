#pragma once
// The application's clipboard object over the Windows clipboard functions.
// Open and Close nest: only the outermost pair really opens and closes, and
// the first write after the outermost Open empties the clipboard first.

#include "scoped.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// A copy of one format's data, to be put back later.
struct SavedFormat {
    UINT format;
    std::string bytes;
};
using SavedFormats = std::vector<SavedFormat>;

// Opens the clipboard for a window, waiting a moment while another program
// holds it (clipboard viewers open it for a moment after every change).
bool OpenClipboardPatiently(HWND window);

// A block for the clipboard's Unicode text, filled in place (a repair writes
// straight into it) and then handed to the clipboard: the text is never
// copied on its way there.
class ClipboardTextBlock {
public:
    // Room for `units` units and the terminating NUL; throws
    // Error("Out of system resources").
    explicit ClipboardTextBlock(size_t units);
    ~ClipboardTextBlock();
    ClipboardTextBlock(ClipboardTextBlock&& other) noexcept;
    ClipboardTextBlock& operator=(ClipboardTextBlock&& other) noexcept;

    char16_t* Units() const { return units_; }
    // The text is the first `length` units: they are terminated, the room
    // after them given back, and the block made ready for the clipboard.
    ScopedGlobal Finish(size_t length) &&;

private:
    ScopedGlobal block_;
    char16_t* units_ = nullptr;  // while locked for filling
};

class TClipboard {
public:
    TClipboard() = default;
    virtual ~TClipboard();
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;

    void Open();   // throws Error("Cannot open clipboard: ...")
    void Close();
    bool HasFormat(UINT format) const;
    HANDLE GetAsHandle(UINT format) const;
    // Replaces the clipboard's text; throws Error("Out of system resources").
    void SetAsText(std::u16string_view text);
    // The same with a block of text made ready (ClipboardTextBlock::Finish).
    void SetTextBlock(ScopedGlobal block);

    // While open: copies of the formats it holds in memory blocks (HTML,
    // RTF, images as DIB, files, the locale, registered formats) and of an
    // enhanced metafile (an office program's picture of a copy), but those
    // in skip, in the clipboard's order, each while all come to no more than
    // mostBytes. Formats Windows makes from others (CF_TEXT from the
    // Unicode text, CF_BITMAP from a DIB) are left to it.
    SavedFormats SaveFormats(std::span<const UINT> skip, size_t mostBytes) const;
    // Adds formats saved before, after what was set since Open; a format
    // refused is left out, and false returned.
    bool AddFormats(const SavedFormats& formats);
    // While open: true when the formats saved hold all the clipboard holds,
    // each format either among them or one Windows makes from one of them.
    bool SavedWhole(const SavedFormats& formats) const;
    // While open: the content is marked private, by a password manager say,
    // and is not to be looked at by a program that watches the clipboard.
    bool MarkedPrivate() const;
    // A window of this process owns the clipboard: this process wrote it last.
    bool OwnedByThisProcess() const;
    // Changes with every change of the clipboard's content, by any program.
    DWORD SequenceNumber() const { return GetClipboardSequenceNumber(); }
    // The sequence number once this object's last write was closed (0: none
    // yet): while the two agree, the clipboard holds what was written.
    DWORD SequenceAfterLastWrite() const { return sequenceAfterWrite_; }

protected:
    // Hands a block to Windows; null when refused. Tests refuse it here.
    virtual HANDLE SetClipboardDataHandle(UINT format, HANDLE data);

private:
    HWND OwnerWindow();
    void Adding();
    bool Add(const SavedFormat& saved);

    ScopedWindow owner_;
    int openRefs_ = 0;
    bool emptied_ = false;
    DWORD sequenceAfterWrite_ = 0;
};

// The application's single clipboard object, made on first use.
TClipboard& Clipboard();

// Puts another clipboard object in place (a test's); returns the one it replaces.
TClipboard* SetClipboard(TClipboard* newClipboard);

// Keeps the clipboard open for one scope.
class ClipboardOpen {
public:
    explicit ClipboardOpen(TClipboard& clipboard) : clipboard_(clipboard) { clipboard_.Open(); }
    ~ClipboardOpen() { clipboard_.Close(); }
    ClipboardOpen(const ClipboardOpen&) = delete;
    ClipboardOpen& operator=(const ClipboardOpen&) = delete;

private:
    TClipboard& clipboard_;
};
