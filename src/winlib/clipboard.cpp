#include "clipboard.h"

#include "base/error.h"
#include "wintext.h"

#include <cstring>
#include <utility>

namespace {
constexpr int kOpenAttempts = 10;
constexpr DWORD kOpenRetryMs = 10;
}  // namespace

TClipboard::~TClipboard()
{
    if (openRefs_ > 0) CloseClipboard();
}

HWND TClipboard::OwnerWindow()
{
    // A message-only window of our own: the clipboard needs an owner that
    // lives as long as this object, whatever windows the program has.
    if (!owner_)
        owner_.reset(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    return owner_.get();
}

void TClipboard::Open()
{
    if (openRefs_ == 0) {
        // Clipboard viewers and managers open the clipboard for a moment
        // after every change; a hotkey pressed right after a copy must not
        // fail for that. A program that keeps it open still gets the error.
        bool opened = false;
        for (int attempt = 0; attempt < kOpenAttempts && !opened; ++attempt) {
            if (attempt > 0) Sleep(kOpenRetryMs);
            opened = OpenClipboard(OwnerWindow());
        }
        if (!opened) throw Error("Cannot open clipboard: " + SysErrorMessage(GetLastError()));
        emptied_ = false;
    }
    ++openRefs_;
}

void TClipboard::Close()
{
    if (openRefs_ == 0) return;
    if (--openRefs_ == 0) CloseClipboard();
}

bool TClipboard::HasFormat(UINT format) const { return IsClipboardFormatAvailable(format) != 0; }

HANDLE TClipboard::GetAsHandle(UINT format) const
{
    return GetClipboardData(format);
}

void TClipboard::Adding()
{
    if (openRefs_ > 0 && !emptied_) {
        EmptyClipboard();
        emptied_ = true;
    }
}

HANDLE TClipboard::SetClipboardDataHandle(UINT format, HANDLE data) { return SetClipboardData(format, data); }

void TClipboard::SetAsText(std::u16string_view text)
{
    // The block is filled before the clipboard is emptied, so that running
    // out of memory leaves the clipboard as it was.
    const SIZE_T bytes = (text.size() + 1) * sizeof(char16_t);
    ScopedGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes));
    if (!block) throw Error("Out of system resources");
    {
        GlobalLockGuard lock(block.get());
        if (!lock) throw Error("Out of system resources");
        std::memcpy(lock.get(), text.data(), text.size() * sizeof(char16_t));
        static_cast<char16_t*>(lock.get())[text.size()] = u'\0';
    }
    ClipboardOpen open(*this);
    Adding();
    if (!SetClipboardDataHandle(CF_UNICODETEXT, block.get())) throw Error("Out of system resources");
    block.release();  // the clipboard owns it now
}

namespace {
TClipboard* currentClipboard = nullptr;
}

TClipboard& Clipboard()
{
    static TClipboard applicationClipboard;
    return currentClipboard ? *currentClipboard : applicationClipboard;
}

TClipboard* SetClipboard(TClipboard* newClipboard)
{
    return std::exchange(currentClipboard, newClipboard);
}
