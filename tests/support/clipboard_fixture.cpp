/*
 * Each write here opens the clipboard under the fixture's window, empties it, and hands over
 * handles it has filled; each read opens it the same way and copies the data out before closing.
 * The Open guard spans those steps, so a local Open closes the clipboard on every way out.
 * Contention is tested from separate threads with windows of their own, and a clipboard subclass
 * fails one write on purpose.
 */
#include "clipboard_fixture.h"

#include <cstring>
#include <stdexcept>

namespace fixture {
namespace {

// HWND_MESSAGE makes a message-only window: it is never shown, yet it can own the clipboard and
// receive posted messages.
HWND MakeWindow() { return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); }

// Opens the clipboard for the fixture's window, retrying briefly while
// another program (Wine's clipboard manager, say) holds it.
class Open {
public:
    Open()
    {
        // 500 tries 10 ms apart give the other holder about five seconds. If the constructor
        // throws, the destructor does not run, so a clipboard that was never opened is not closed.
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (OpenClipboard(FixtureWindow())) return;
            Sleep(10);
        }
        throw std::runtime_error("fixture cannot open the clipboard");
    }
    ~Open() { CloseClipboard(); }
};

// The clipboard takes only movable global memory. Once SetClipboardData succeeds the system owns
// the block, so the callers do not free it.
HGLOBAL Block(const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

// Units u"ab" become three, which PutText passes on as 6 bytes.
std::u16string Terminated(std::u16string_view units) { return std::u16string(units) + u'\0'; }

}  // namespace

// Created on the first call and reused after that. The window belongs to the thread that made that
// call, and only that thread can fetch its messages.
HWND FixtureWindow()
{
    static HWND window = MakeWindow();
    return window;
}

UINT HtmlFormat() { return RegisterClipboardFormatW(L"HTML Format"); }

void PutTextBlock(const void* bytes, size_t size)
{
    Open open;
    // Emptying also makes the window that opened the clipboard its owner, so it has to come after
    // opening and before the first SetClipboardData.
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, Block(bytes, size));
}

void PutText(std::u16string_view units)
{
    const std::u16string text = Terminated(units);
    PutTextBlock(text.data(), text.size() * 2);
}

void PutTextAndHtml(std::u16string_view units, const std::string& html)
{
    const std::u16string text = Terminated(units);
    Open open;
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, Block(text.data(), text.size() * 2));
    // The extra byte takes in the NUL that c_str() guarantees.
    SetClipboardData(HtmlFormat(), Block(html.c_str(), html.size() + 1));
}

void PutTextWith(std::u16string_view units, const std::vector<std::pair<UINT, std::string>>& formats)
{
    const std::u16string text = Terminated(units);
    Open open;
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, Block(text.data(), text.size() * 2));
    // No NUL is added here: the block is asked for with exactly the bytes given, so a caller who
    // wants a terminator includes it.
    for (const auto& [format, bytes] : formats) SetClipboardData(format, Block(bytes.data(), bytes.size()));
}

void PutMetafile()
{
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    Rectangle(dc, 0, 0, 10, 10);
    // Closing the drawing context yields the metafile handle. It goes to the clipboard as it is,
    // not in a global block.
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    Open open;
    EmptyClipboard();
    SetClipboardData(CF_ENHMETAFILE, metafile);
}

std::string MetafileBits()
{
    Open open;
    const auto metafile = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
    if (!metafile) return {};
    // The first call, with no buffer, only returns the size; the second fills the string. The
    // handle stays the clipboard's, so it is copied from while open and not deleted.
    std::string bits(GetEnhMetaFileBits(metafile, 0, nullptr), '\0');
    GetEnhMetaFileBits(metafile, static_cast<UINT>(bits.size()), reinterpret_cast<BYTE*>(bits.data()));
    return bits;
}

void PutImage()
{
    struct {
        BITMAPINFOHEADER header;
        DWORD pixels[4];
    } dib{};
    // Two by two pixels at 32 bits make two rows of 8 bytes, which fill the four DWORDs exactly. A
    // positive height stores the bottom row first, so pixels[0] is the bottom left one, in red.
    dib.header = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    dib.pixels[0] = 0x00FF0000;
    Open open;
    EmptyClipboard();
    SetClipboardData(CF_DIB, Block(&dib, sizeof dib));
}

std::optional<std::u16string> ReadText()
{
    Open open;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return std::nullopt;
    const auto* units = static_cast<const char16_t*>(GlobalLock(data));
    // The block's size bounds the search, so text without a NUL is taken whole instead of being
    // read past its end.
    std::u16string_view view(units, GlobalSize(data) / 2);
    std::u16string text(view.substr(0, view.find(u'\0')));
    GlobalUnlock(data);
    return text;
}

// This query needs no open clipboard, hence no Open.
bool HasFormat(UINT format) { return IsClipboardFormatAvailable(format) != 0; }

std::optional<std::string> ReadString(UINT format)
{
    Open open;
    HANDLE data = GetClipboardData(format);
    if (!data) return std::nullopt;
    const std::string bytes(static_cast<const char*>(GlobalLock(data)), GlobalSize(data));
    GlobalUnlock(data);
    return bytes.substr(0, bytes.find('\0'));
}

HWND Owner() { return GetClipboardOwner(); }

// Both events are manual-reset and exist before the thread that uses them starts. The constructor
// returns only after the thread has tried to open the clipboard; opened_ is set even if that try
// failed.
ClipboardHolder::ClipboardHolder(DWORD releaseAfterMs)
    : opened_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), release_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    // One thread does it all, because a window can be destroyed only by the thread that created
    // it.
    thread_ = std::thread([this, releaseAfterMs] {
        HWND window = MakeWindow();
        const bool open = OpenClipboard(window);
        SetEvent(opened_);
        WaitForSingleObject(release_, releaseAfterMs);
        if (open) CloseClipboard();
        DestroyWindow(window);
    });
    WaitForSingleObject(opened_, INFINITE);
}

ClipboardHolder::~ClipboardHolder()
{
    // The thread may still be waiting on release_, so it is signalled and joined before the
    // handles are closed.
    SetEvent(release_);
    thread_.join();
    CloseHandle(opened_);
    CloseHandle(release_);
}

HANDLE RefusingClipboard::SetClipboardDataHandle(UINT format, HANDLE data)
{
    // Only the first call fails, without reaching the real clipboard; later ones go to the base
    // class.
    if (!refused_) {
        refused_ = true;
        return nullptr;
    }
    return TClipboard::SetClipboardDataHandle(format, data);
}

bool AnotherWindowCanOpen()
{
    bool opened = false;
    std::thread([&opened] {
        HWND window = MakeWindow();
        opened = OpenClipboard(window);
        if (opened) CloseClipboard();
        // The join ends the thread before `opened` is read, so the reference it captured stays
        // valid and needs no lock.
        DestroyWindow(window);
    }).join();
    return opened;
}

}  // namespace fixture
