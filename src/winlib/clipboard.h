#pragma once
// The application's clipboard object over the Windows clipboard functions.
// Open and Close nest: only the outermost pair really opens and closes, and
// the first write after the outermost Open empties the clipboard first.

#include "scoped.h"

#include <string_view>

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

protected:
    // Hands a block to Windows; null when refused. Tests refuse it here.
    virtual HANDLE SetClipboardDataHandle(UINT format, HANDLE data);

private:
    HWND OwnerWindow();
    void Adding();

    ScopedWindow owner_;
    int openRefs_ = 0;
    bool emptied_ = false;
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
