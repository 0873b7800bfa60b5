#include "clipboard.h"

#include "base/error.h"
#include "wintext.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {
constexpr int kOpenAttempts = 10;
constexpr DWORD kOpenRetryMs = 10;

// Formats whose data is a plain memory block, or an enhanced metafile, and
// which Windows does not make from another format. (CF_DIBV5 is made from
// CF_DIB and the other way round.)
bool Saves(UINT format, bool hasDib)
{
    if (format >= 0xC000 && format <= 0xFFFF) return true;  // registered: "HTML Format", "Rich Text Format", "PNG"
    switch (format) {
    case CF_UNICODETEXT:
    case CF_LOCALE:
    case CF_DIB:
    case CF_HDROP:
    case CF_RIFF:
    case CF_WAVE:
    case CF_SYLK:
    case CF_DIF:
    case CF_TIFF:
    case CF_ENHMETAFILE:
        return true;
    case CF_DIBV5:
        return !hasDib;
    }
    return false;
}

// A copy of a format's data, as long as it comes to no more than mostBytes;
// empty where it cannot be had.
std::string BytesOf(UINT format, HANDLE data, size_t mostBytes)
{
    if (!data) return {};
    if (format == CF_ENHMETAFILE) {
        const auto metafile = static_cast<HENHMETAFILE>(data);
        const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
        if (size == 0 || size > mostBytes) return {};
        std::string bytes(size, '\0');
        GetEnhMetaFileBits(metafile, size, reinterpret_cast<BYTE*>(bytes.data()));
        return bytes;
    }
    const SIZE_T size = GlobalSize(data);
    if (size == 0 || size > mostBytes) return {};
    GlobalLockGuard lock(data);
    if (!lock) return {};
    return std::string(static_cast<const char*>(lock.get()), size);
}

ScopedGlobal BlockOf(const void* data, size_t bytes)
{
    ScopedGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes));
    if (!block) return block;
    GlobalLockGuard lock(block.get());
    if (!lock) return {};
    std::memcpy(lock.get(), data, bytes);
    return block;
}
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

bool OpenClipboardPatiently(HWND window)
{
    // A hotkey pressed right after a copy must not fail for a viewer that
    // looks at it; a program that keeps the clipboard open still gets the error.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (attempt > 0) Sleep(kOpenRetryMs);
        if (OpenClipboard(window)) return true;
    }
    return false;
}

void TClipboard::Open()
{
    if (openRefs_ == 0) {
        if (!OpenClipboardPatiently(OwnerWindow()))
            throw Error("Cannot open clipboard: " + SysErrorMessage(GetLastError()));
        emptied_ = false;
    }
    ++openRefs_;
}

void TClipboard::Close()
{
    if (openRefs_ == 0) return;
    if (--openRefs_ > 0) return;
    CloseClipboard();
    // Closing may add formats of its own (the locale), which counts as a change.
    if (emptied_) sequenceAfterWrite_ = SequenceNumber();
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

ClipboardTextBlock::ClipboardTextBlock(size_t units)
{
    if (units >= SIZE_MAX / sizeof(char16_t)) throw Error("Out of system resources");
    block_.reset(GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (units + 1) * sizeof(char16_t)));
    units_ = block_ ? static_cast<char16_t*>(GlobalLock(block_.get())) : nullptr;
    if (!units_) throw Error("Out of system resources");
}

ClipboardTextBlock::~ClipboardTextBlock()
{
    if (units_) GlobalUnlock(block_.get());
}

ClipboardTextBlock::ClipboardTextBlock(ClipboardTextBlock&& other) noexcept
    : block_(std::move(other.block_)), units_(std::exchange(other.units_, nullptr))
{
}

ClipboardTextBlock& ClipboardTextBlock::operator=(ClipboardTextBlock&& other) noexcept
{
    if (this != &other) {
        if (units_) GlobalUnlock(block_.get());
        block_ = std::move(other.block_);
        units_ = std::exchange(other.units_, nullptr);
    }
    return *this;
}

ScopedGlobal ClipboardTextBlock::Finish(size_t length) &&
{
    units_[length] = u'\0';
    GlobalUnlock(block_.get());
    units_ = nullptr;
    // Whatever follows the text would be carried to every reader.
    const SIZE_T size = (length + 1) * sizeof(char16_t);
    if (size < GlobalSize(block_.get())) {
        if (HGLOBAL smaller = GlobalReAlloc(block_.get(), size, GMEM_MOVEABLE)) {
            block_.release();
            block_.reset(smaller);
        }
    }
    return std::move(block_);
}

void TClipboard::SetAsText(std::u16string_view text)
{
    // The block is filled before the clipboard is emptied, so that running
    // out of memory leaves the clipboard as it was.
    ClipboardTextBlock block(text.size());
    std::copy(text.begin(), text.end(), block.Units());
    SetTextBlock(std::move(block).Finish(text.size()));
}

void TClipboard::SetTextBlock(ScopedGlobal block)
{
    ClipboardOpen open(*this);
    Adding();
    if (!SetClipboardDataHandle(CF_UNICODETEXT, block.get())) throw Error("Out of system resources");
    block.release();  // the clipboard owns it now
}

SavedFormats TClipboard::SaveFormats(std::span<const UINT> skip, size_t mostBytes) const
{
    SavedFormats saved;
    size_t total = 0;
    const bool hasDib = HasFormat(CF_DIB);
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        if (!Saves(format, hasDib) || std::find(skip.begin(), skip.end(), format) != skip.end()) continue;
        std::string bytes = BytesOf(format, GetAsHandle(format), mostBytes - total);
        if (bytes.empty()) continue;
        total += bytes.size();
        saved.push_back({format, std::move(bytes)});
    }
    return saved;
}

bool TClipboard::AddFormats(const SavedFormats& formats)
{
    ClipboardOpen open(*this);
    Adding();
    bool all = true;
    for (const SavedFormat& saved : formats) {
        all = Add(saved) && all;
    }
    return all;
}

bool TClipboard::Add(const SavedFormat& saved)
{
    if (saved.format == CF_ENHMETAFILE) {
        const auto* bits = reinterpret_cast<const BYTE*>(saved.bytes.data());
        ScopedMetafile metafile(SetEnhMetaFileBits(static_cast<UINT>(saved.bytes.size()), bits));
        if (!metafile || !SetClipboardDataHandle(CF_ENHMETAFILE, metafile.get())) return false;
        metafile.release();  // the clipboard owns it now
        return true;
    }
    ScopedGlobal block = BlockOf(saved.bytes.data(), saved.bytes.size());
    if (!block || !SetClipboardDataHandle(saved.format, block.get())) return false;
    block.release();
    return true;
}

bool TClipboard::SavedWhole(const SavedFormats& formats) const
{
    auto saved = [&](UINT format) {
        return std::any_of(formats.begin(), formats.end(), [&](const SavedFormat& f) { return f.format == format; });
    };
    const bool text = saved(CF_UNICODETEXT);
    const bool image = saved(CF_DIB) || saved(CF_DIBV5);
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        if (saved(format)) continue;
        const bool madeFromText = format == CF_TEXT || format == CF_OEMTEXT || format == CF_LOCALE;
        const bool madeFromImage = format == CF_DIB || format == CF_DIBV5 || format == CF_BITMAP || format == CF_PALETTE;
        const bool madeFromMetafile = format == CF_METAFILEPICT;
        if (!(madeFromText && text) && !(madeFromImage && image) && !(madeFromMetafile && saved(CF_ENHMETAFILE)))
            return false;
    }
    return true;
}

bool TClipboard::MarkedPrivate() const
{
    // The marks every well-behaved clipboard watcher honours.
    static const UINT exclude = RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing");
    static const UINT viewerIgnore = RegisterClipboardFormatW(L"Clipboard Viewer Ignore");
    static const UINT history = RegisterClipboardFormatW(L"CanIncludeInClipboardHistory");
    static const UINT cloud = RegisterClipboardFormatW(L"CanUploadToCloudClipboard");
    if (HasFormat(exclude) || HasFormat(viewerIgnore)) return true;
    for (UINT format : {history, cloud}) {
        const HANDLE data = HasFormat(format) ? GetAsHandle(format) : nullptr;
        GlobalLockGuard lock(data);
        if (lock && GlobalSize(data) >= sizeof(DWORD) && *static_cast<const DWORD*>(lock.get()) == 0) return true;
    }
    return false;
}

bool TClipboard::OwnedByThisProcess() const
{
    DWORD process = 0;
    const HWND owner = GetClipboardOwner();
    return owner && GetWindowThreadProcessId(owner, &process) && process == GetCurrentProcessId();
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
