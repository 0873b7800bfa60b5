/*
 * Repairs misread text on the clipboard, either in one go or as a copy and a later write, with the
 * clipboard free in between. Each function opens the clipboard before it reads the text and holds
 * it until it returns, so no other program can change the content halfway. The text being replaced
 * is handed over along with its repair.
 */
#include "clip_auto_repair.h"

#include "clip_text.h"

ClipAutoRepair ClipRepairAutomatically()
{
    ClipboardOpen open(Clipboard());  // held from reading to writing back
    ClipText clipText;
    if (!clipText.Units()) return {};
    AutoRepair repair = RepairAutomatically(*clipText.Units());
    if (repair.verdict == Verdict::Repaired) ReplaceClipText(clipText.ReleaseForReplace(), repair.text);
    return {true, repair.verdict, std::move(repair.layers), repair.lost};
}

std::optional<ClipTextCopy> CopyClipText()
{
    ClipboardOpen open(Clipboard());
    ClipText clipText;
    if (!clipText.Units()) return std::nullopt;
    return ClipTextCopy{std::u16string(*clipText.Units()), Clipboard().SequenceNumber()};
}

std::optional<ClipTextCopy> CopyCopiedText()
{
    // Marks and owner are known without reading the text.
    if (!Clipboard().HasFormat(CF_UNICODETEXT) || Clipboard().OwnedByThisProcess()) return std::nullopt;
    ClipboardOpen open(Clipboard());
    // Checked with the clipboard held, so the mark and the text copied next belong to the same
    // content.
    if (Clipboard().MarkedPrivate()) return std::nullopt;
    return CopyClipText();
}

bool WriteRepairIfUnchanged(ClipTextCopy copied, std::u16string_view repaired)
{
    ClipboardOpen open(Clipboard());
    // Compared once the clipboard is open, so the content cannot change between this check and the
    // write.
    if (Clipboard().SequenceNumber() != copied.sequence) return false;
    ReplaceClipText(std::move(copied.text), repaired);
    return true;
}

std::optional<Ranking> ClipRankRepairs()
{
    ClipboardOpen open(Clipboard());
    ClipText clipText;
    if (!clipText.Units()) return std::nullopt;
    return RankRepairs(*clipText.Units());
}

ApplyOutcome ClipApplyRepair(const Layers& layers)
{
    ClipboardOpen open(Clipboard());
    ClipText clipText;
    if (!clipText.Units()) return ApplyOutcome::NoText;
    std::optional<std::u16string> repaired = UndoLayers(*clipText.Units(), layers);
    // An undo that changes nothing counts as not fitting, and the clipboard is left as it was.
    if (!repaired || *repaired == *clipText.Units()) return ApplyOutcome::DoesNotFit;
    ReplaceClipText(clipText.ReleaseForReplace(), *repaired);
    return ApplyOutcome::Applied;
}
