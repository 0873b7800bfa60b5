// Shift+Ctrl+F10 and "Repair selection": the selection in the program in
// front is copied, repaired, and pasted over itself, the way keyboard-layout
// switchers convert a selection; the clipboard is borrowed for it and put
// back as it was.
#include "Unit7.h"

#include "winlib/keyboard.h"
#include "winlib/offered_text.h"

#include <memory>

namespace {

// How long each wait of the transaction lasts at the most, in milliseconds.
constexpr DWORD kKeysUpMs = 1000;      // the hotkey's keys are let go
constexpr DWORD kInFrontMs = 1000;     // the program chosen from the menu is in front again
constexpr DWORD kCopyMs = 2000;        // the program has copied the selection
constexpr DWORD kWatchersMs = 150;     // a clipboard history has read the repair offered
constexpr DWORD kLetGoMs = 50;         // ... and nobody has held the clipboard open since
constexpr DWORD kPasteMs = 2000;       // ... and has read the repair pasted
constexpr DWORD kPutBackMs = 2000;     // ... and has let go of the clipboard

constexpr wchar_t kSelectFirst[] = L"Select the text to repair first.";
constexpr wchar_t kKeysHeld[] = L"Let go of Shift and Ctrl to repair the selection.";
constexpr wchar_t kCannotKeep[] = L"The clipboard holds what could not be kept aside; nothing was done.";
constexpr wchar_t kNotTaken[] = L"The program took no paste; its text was left as it was.";
constexpr wchar_t kFrontChanged[] = L"Another window came to the front; nothing was pasted.";
constexpr wchar_t kNotPutBack[] = L"The clipboard could not be put back as it was.";

// True while the flag's scope runs.
class Raised {
public:
    explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
};

bool Until(const std::function<bool()>& condition, DWORD milliseconds)
{
    return Application().ProcessMessagesUntil(condition, milliseconds);
}

// Another program has written the clipboard since it was kept, and is done.
bool CopiedSince(const KeptClipboard& kept) { return kept.Changed() && !GetOpenClipboardWindow(); }

}  // namespace

void TForm7::Repair2Click() { RepairSelectionAndTell(WindowOfTheUser()); }

void TForm7::RepairSelectionAndTell(HWND target)
{
    if (Working()) return;  // a press while a transaction runs
    std::wstring said;
    {
        const Raised selecting(selecting_);
        said = RepairSelection(target);
    }
    if (!said.empty()) Tell(said);
}

std::wstring TForm7::RepairSelection(HWND target)
{
    // Ctrl+C typed while the user still holds Shift would be Shift+Ctrl+C.
    if (!Until([] { return !AnyKeyDown({VK_SHIFT, VK_CONTROL, VK_F10}); }, kKeysUpMs)) return kKeysHeld;
    if (!target) return kSelectFirst;
    if (GetForegroundWindow() != target) {
        SetForegroundWindow(target);
        if (!Until([&] { return GetForegroundWindow() == target; }, kInFrontMs)) return kSelectFirst;
    }
    KeptClipboard kept;
    if (!kept.Whole()) return kCannotKeep;
    const std::wstring said = PasteRepairOverSelection(target, kept);
    // Only once the program has let go of the clipboard can it be put back.
    if (!kept.Changed() || Until([&] { return kept.PutBack(); }, kPutBackMs)) return said;
    return said.empty() ? kNotPutBack : said + L" " + kNotPutBack;
}

std::wstring TForm7::PasteRepairOverSelection(HWND target, const KeptClipboard& kept)
{
    TypeControlShortcut('C');
    if (!Until([&] { return CopiedSince(kept); }, kCopyMs)) return kSelectFirst;
    std::optional<ClipTextCopy> copied = CopyClipText();
    if (!copied || copied->text.empty()) return kSelectFirst;
    std::optional<AutoRepair> repair = RepairWhileAnswering(std::move(copied->text));
    if (!repair) return {};  // its error went to the report
    const ClipAutoRepair told{true, repair->verdict, repair->layers, repair->lost};
    if (repair->verdict != Verdict::Repaired) return AutoRepairText(told);
    if (GetForegroundWindow() != target) return kFrontChanged;
    // Offered, not handed over: the program's reading it says the paste
    // has taken it, and the clipboard can be put back. Should a clipboard
    // viewer read it first, the program's own reading is not seen: it is
    // then given the whole wait.
    DWORD process = 0;
    GetWindowThreadProcessId(target, &process);
    OfferedText offered(std::move(repair->text));
    // A clipboard history reads each change at once, and a paste that finds
    // the clipboard open does nothing: such readers have their look first,
    // and again should the rendering count as a change for them.
    Until([&] { return offered.Taken(); }, kWatchersMs);
    ULONGLONG letGo = GetTickCount64();
    Until([&] {
        if (GetOpenClipboardWindow()) letGo = GetTickCount64();
        return GetTickCount64() - letGo >= kLetGoMs;
    }, kWatchersMs);
    TypeControlShortcut('V');
    if (!Until([&] { return offered.Taken() && offered.TakenBy(process); }, kPasteMs) && !offered.Taken())
        return kNotTaken;
    return AutoRepairText(told);
}

// The automatic repair off the window's thread, waited for while the window
// goes on answering.
std::optional<AutoRepair> TForm7::RepairWhileAnswering(std::u16string text)
{
    auto result = std::make_shared<std::optional<AutoRepair>>();
    auto job = std::make_shared<std::u16string>(std::move(text));
    if (!repairWork_.Start(Handle(), [result, job] {
            AutoRepair repair = RepairAutomatically(*job);
            return [result, repair = std::move(repair)] { *result = repair; };
        }))
        return std::nullopt;
    Until([&] { return !repairWork_.Busy(); }, INFINITE);
    return *result;
}
