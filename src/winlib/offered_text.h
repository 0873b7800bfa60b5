#pragma once
// A text offered on the clipboard but not handed over: Windows asks this
// object's window for it (WM_RENDERFORMAT) when a program first reads it,
// which tells that a paste has taken it, and which program's it was.

#include "message_window.h"

#include <optional>
#include <string>

class OfferedText {
public:
    // Empties the clipboard and offers the text as CF_UNICODETEXT; throws
    // Error("Cannot open clipboard: ...").
    explicit OfferedText(std::u16string text);
    ~OfferedText() = default;  // a text never taken goes with the window
    OfferedText(const OfferedText&) = delete;
    OfferedText& operator=(const OfferedText&) = delete;

    // A program has read the text.
    bool Taken() const { return reader_.has_value(); }
    // The process that read it, as far as it can be told: one that opened
    // the clipboard with no window cannot.
    bool TakenBy(DWORD process) const { return reader_ == process || reader_ == 0; }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool Render();

    std::u16string text_;
    std::optional<DWORD> reader_;
    MessageWindow window_;  // last: goes first
};
