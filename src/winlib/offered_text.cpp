#include "offered_text.h"

#include "base/error.h"
#include "clipboard.h"
#include "wintext.h"

#include <algorithm>

OfferedText::OfferedText(std::u16string text) : text_(std::move(text))
{
    if (!window_.Create(L"TOfferedText", [this](UINT m, WPARAM w, LPARAM l) { return HandleMessage(m, w, l); }, 0,
                        L"", 0, HWND_MESSAGE))
        throw Error("Cannot create the window");
    if (!OpenClipboardPatiently(window_.Handle()))
        throw Error("Cannot open clipboard: " + SysErrorMessage(GetLastError()));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, nullptr);  // rendered when asked for
    CloseClipboard();
}

bool OfferedText::Render()
{
    ClipboardTextBlock block(text_.size());
    std::copy(text_.begin(), text_.end(), block.Units());
    ScopedGlobal finished = std::move(block).Finish(text_.size());
    if (!SetClipboardData(CF_UNICODETEXT, finished.get())) return false;
    finished.release();  // the clipboard owns it now
    return true;
}

LRESULT OfferedText::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_RENDERFORMAT:
        // The reader holds the clipboard open and waits for this.
        if (wParam == CF_UNICODETEXT && Render()) {
            DWORD process = 0;
            if (HWND reader = GetOpenClipboardWindow()) GetWindowThreadProcessId(reader, &process);
            reader_ = process;
        }
        return 0;
    case WM_RENDERALLFORMATS:
        // The window goes while the text is still offered: it is put there
        // for good rather than lost.
        if (OpenClipboard(window_.Handle())) {
            if (GetClipboardOwner() == window_.Handle()) Render();
            CloseClipboard();
        }
        return 0;
    }
    return window_.Default(message, wParam, lParam);
}
