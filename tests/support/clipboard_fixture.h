#pragma once
// Puts things on the real clipboard and reads them back, as another program
// would: through a window of its own, never through the program's clipboard
// object.

#include "winlib/clipboard.h"

#include <windows.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fixture {

// A block of exactly these bytes as CF_UNICODETEXT.
void PutTextBlock(const void* bytes, size_t size);
// Units followed by one NUL unit.
void PutText(std::u16string_view units);
// Text with an HTML format beside it.
void PutTextAndHtml(std::u16string_view units, const std::string& html);
// Text with other formats beside it, each a block of these bytes.
void PutTextWith(std::u16string_view units, const std::vector<std::pair<UINT, std::string>>& formats);
// A small enhanced metafile and nothing else.
void PutMetafile();
// The bits of the clipboard's enhanced metafile, empty when it has none.
std::string MetafileBits();
// A tiny device-independent bitmap and nothing else.
void PutImage();

// The clipboard's text up to its first NUL, or nothing when it has none.
std::optional<std::u16string> ReadText();
bool HasFormat(UINT format);
// A format's bytes up to the first NUL byte, or nothing when it is not there.
std::optional<std::string> ReadString(UINT format);
UINT HtmlFormat();
HWND Owner();
HWND FixtureWindow();

// Another program's window holding the clipboard open, from its own thread,
// until this object goes.
class ClipboardHolder {
public:
    // With a time, lets go by itself after that many milliseconds.
    explicit ClipboardHolder(DWORD releaseAfterMs = INFINITE);
    ~ClipboardHolder();
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;

private:
    HANDLE opened_;
    HANDLE release_;
    std::thread thread_;
};

// Windows refuses SetClipboardData only when it runs out of memory, which a
// test cannot bring about: this clipboard object stands in for the
// application's for its lifetime and refuses the first write.
class RefusingClipboard : public TClipboard {
public:
    RefusingClipboard() : previous_(SetClipboard(this)) {}
    ~RefusingClipboard() override { SetClipboard(previous_); }

protected:
    HANDLE SetClipboardDataHandle(UINT format, HANDLE data) override;

private:
    TClipboard* previous_;
    bool refused_ = false;
};

// True when a window of another thread can open the clipboard now.
bool AnotherWindowCanOpen();

}  // namespace fixture
