// The "Detect" page, the automatic repair and the undo: the window's parts
// that go beyond repairing with a code page the user names.
#include "Unit7.h"

#include "Unit7_layout.h"
#include "winlib/dpi.h"

#include <commctrl.h>
#include <memory>

namespace {

constexpr wchar_t kBalloonTitle[] = L"Corrector works now!";
constexpr wchar_t kLooksRight[] = L"Nothing to repair: the text looks right.";
constexpr wchar_t kNoText[] = L"The clipboard holds no text.";

// Widens byte by byte, which is right for ASCII alone: a byte above 127 would not come out as its
// character.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The start of a text on one line.
std::wstring TextStart(const std::u16string& text)
{
    // The smaller of the two lengths keeps the end iterator inside the text: a text of 500 units
    // gives 80, one of 12 gives 12.
    std::wstring start(text.begin(), text.begin() + static_cast<ptrdiff_t>(std::min(text.size(), layout::kDetectTextUnits)));
    for (wchar_t& c : start)
        if (c < L' ') c = L' ';
    return start;
}

// Rows must be added in order from 0, since the second column can only be set on a row that
// exists. The const_casts are there because LVITEMW's text pointer is not const, though the
// control only reads through it here.
void AddRow(HWND list, int row, const std::wstring& misreading, const std::wstring& text)
{
    LVITEMW item{LVIF_TEXT};
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(misreading.c_str());
    ListView_InsertItem(list, &item);
    ListView_SetItemText(list, row, 1, const_cast<wchar_t*>(text.c_str()));
}

// A Repaired verdict must come with at least one candidate, as front() is read unchecked.
std::wstring VerdictText(const Ranking& ranking)
{
    switch (ranking.verdict) {
    case Verdict::Repaired:
        return L"Shift+Ctrl+F11 takes the first: " + Wide(Describe(ranking.candidates.front().layers)) + L".";
    case Verdict::LooksRight:
        return kLooksRight;
    case Verdict::NotSure:
        break;
    }
    return L"Not sure how this text was misread.";
}

// How a repair ends its first sentence: with what could not be recovered.
std::wstring RepairedEnd(const ClipAutoRepair& repair)
{
    if (repair.lost == 0) return L".";
    if (repair.lost == 1) return L"; 1 character could not be recovered.";
    return L"; " + std::to_wstring(repair.lost) + L" characters could not be recovered.";
}

}  // namespace

// Turns the outcome of an automatic repair into the balloon's sentence. hasText is tested first
// because the other fields mean nothing without a text. With lost at 3, a repair ends in "; 3
// characters could not be recovered."
std::wstring AutoRepairText(const ClipAutoRepair& repair)
{
    if (!repair.hasText) return L"Empty clipboard!";
    switch (repair.verdict) {
    case Verdict::Repaired:
        return L"Repaired: " + Wide(Describe(repair.layers)) + RepairedEnd(repair);
    case Verdict::LooksRight:
        return kLooksRight;
    case Verdict::NotSure:
        break;
    }
    return L"Not sure how this text was misread; it was left unchanged.";
}

// For repairs already written: neither hasText nor the verdict is looked at, so the caller must
// have checked them, as FinishLookingAtCopiedText does.
std::wstring CopiedTextRepairText(const ClipAutoRepair& repair)
{
    return L"Repaired copied text: " + Wide(Describe(repair.layers)) + RepairedEnd(repair) +
           L" Undo last repair takes it back.";
}

std::wstring UndoText(UndoOutcome outcome)
{
    switch (outcome) {
    case UndoOutcome::Undone:
        return L"Undone: the clipboard holds its text from before the repair.";
    case UndoOutcome::ClipboardChanged:
        return L"The clipboard has changed since the repair; nothing was undone.";
    case UndoOutcome::NothingToUndo:
        break;
    }
    return L"Nothing to undo.";
}

void TForm7::CreateDetectPage()
{
    ListView_SetExtendedListViewStyle(ListView1, LVS_EX_FULLROWSELECT);
    // The widths go in as drawn for 96 dpi; PlaceDetectPage sets them for the window's density, so
    // that 150 becomes 225 at 144 dpi.
    for (int i = 0; i < static_cast<int>(std::size(layout::kDetectColumns)); ++i) {
        LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH};
        column.pszText = const_cast<wchar_t*>(layout::kDetectColumns[i].caption);
        column.cx = layout::kDetectColumns[i].width;
        ListView_InsertColumn(ListView1, i, &column);
    }
}

void TForm7::PlaceDetectPage()
{
    for (int i = 0; i < static_cast<int>(std::size(layout::kDetectColumns)); ++i)
        ListView_SetColumnWidth(ListView1, i, Scale(layout::kDetectColumns[i].width, dpi_));
}

// Keeps the list and detectLayers_ in step: row n shows the repair whose layers are
// detectLayers_[n], which Button3Click relies on. Both are emptied before the ranking, so a
// clipboard without text leaves nothing to apply.
void TForm7::RefreshDetect()
{
    ListView_DeleteAllItems(ListView1);
    detectLayers_.clear();
    const std::optional<Ranking> ranking = ClipRankRepairs();
    if (!ranking) {
        SetWindowTextW(Label2, kNoText);
        return;
    }
    for (const Candidate& candidate : ranking->candidates) {
        const int row = static_cast<int>(detectLayers_.size());
        if (row == layout::kDetectRows) break;
        std::wstring misreading = Wide(Describe(candidate.layers));
        // Only a Repaired verdict lets the hotkey take the first candidate, so no row is marked
        // otherwise.
        if (row == 0 && ranking->verdict == Verdict::Repaired) misreading += L" (F11)";
        AddRow(ListView1, row, misreading, TextStart(candidate.text));
        detectLayers_.push_back(candidate.layers);
    }
    // With the first row selected, Apply works without a click in the list.
    if (!detectLayers_.empty()) ListView_SetItemState(ListView1, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetWindowTextW(Label2, VerdictText(*ranking).c_str());
}

void TForm7::Button2Click() { RefreshDetect(); }

void TForm7::Button3Click()
{
    const int row = ListView_GetNextItem(ListView1, -1, LVNI_SELECTED);
    // The search gives -1 when no row is selected; the second test keeps the index within
    // detectLayers_.
    if (row < 0 || static_cast<size_t>(row) >= detectLayers_.size()) {
        SetWindowTextW(Label2, L"Choose a repair in the list first.");
        return;
    }
    // A copy, not a reference: RefreshDetect clears detectLayers_ before the message below
    // describes these layers.
    const Layers layers = detectLayers_[static_cast<size_t>(row)];
    switch (ClipApplyRepair(layers)) {
    case ApplyOutcome::Applied:
        // The refresh comes first because it writes its own verdict to Label2, which would replace
        // the "Applied" message.
        RefreshDetect();
        SetWindowTextW(Label2, (L"Applied: " + Wide(Describe(layers)) +
                                L". \"Undo last repair\" in the icon's menu takes it back.").c_str());
        break;
    case ApplyOutcome::NoText:
        SetWindowTextW(Label2, kNoText);
        break;
    case ApplyOutcome::DoesNotFit:
        SetWindowTextW(Label2, L"The clipboard's text has changed; press Refresh.");
        break;
    }
}

void TForm7::Tell(const std::wstring& text)
{
    TrayIcon1.BalloonTitle = kBalloonTitle;
    TrayIcon1.BalloonHint = text;
    TrayIcon1.ShowBalloonHint();
}

// The repair of a long text takes a while: it runs off the window's thread,
// and is written only if the clipboard still holds the text looked at.
void TForm7::RepairAutomaticallyAndTell()
{
    if (Working()) return;  // a press while one runs
    std::optional<ClipTextCopy> copied = CopyClipText();
    if (!copied) {
        Tell(AutoRepairText({}));
        return;
    }
    // Shared by the two functions below: the work reads job->text, and the closing step moves the
    // copy out once that reading is over. The closing step is returned rather than run in the
    // work, as it touches the tray icon and the list, which belong to the window's thread.
    auto job = std::make_shared<ClipTextCopy>(std::move(*copied));
    repairWork_.Start(Handle(), [this, job] {
        AutoRepair repair = RepairAutomatically(job->text);
        return [this, job, repair = std::move(repair)] { FinishAutomaticRepair(std::move(*job), repair); };
    });
}

void TForm7::FinishAutomaticRepair(ClipTextCopy copied, const AutoRepair& repair)
{
    // The write is tried only for a Repaired verdict, and false from it means the clipboard has
    // changed. The other branch therefore tells both of a repair just written and of a text left
    // alone.
    if (repair.verdict == Verdict::Repaired && !WriteRepairIfUnchanged(std::move(copied), repair.text))
        Tell(L"The clipboard changed while its text was looked at; nothing was written.");
    else
        Tell(AutoRepairText({true, repair.verdict, repair.layers, repair.lost}));
    if (PageShown() == layout::kDetectPage) RefreshDetect();
}

void TForm7::Repair1Click() { RepairAutomaticallyAndTell(); }

void TForm7::Undo1Click()
{
    // The undo runs before the refresh, so the list ranks the text now on the clipboard.
    Tell(UndoText(UndoClipWrite()));
    if (PageShown() == layout::kDetectPage) RefreshDetect();
}

void TForm7::PopupMenu1Popup()
{
    // Set each time the menu opens, since what can be undone may have changed since the last time.
    Undo1.Enabled = CanUndoClipWrite();
    Watch1.Checked = watching_;
}
