#include "clip_auto_repair.h"

#include "clip_text.h"

ClipAutoRepair ClipRepairAutomatically()
{
    ClipboardOpen open(Clipboard());  // held from reading to writing back
    ClipText clipText;
    if (!clipText.Units()) return {};
    AutoRepair repair = RepairAutomatically(*clipText.Units());
    if (repair.verdict == Verdict::Repaired) ReplaceClipText(clipText.ReleaseForReplace(), repair.text);
    return {true, repair.verdict, std::move(repair.layers)};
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
    if (!repaired || *repaired == *clipText.Units()) return ApplyOutcome::DoesNotFit;
    ReplaceClipText(clipText.ReleaseForReplace(), *repaired);
    return ApplyOutcome::Applied;
}
