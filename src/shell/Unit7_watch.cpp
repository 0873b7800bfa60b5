// "Repair copied text": every text another program copies is looked at as it
// arrives, off the window's thread, and repaired at once when the repair is
// clearly right by the stricter judgement for repairs nobody asked for.
#include "Unit7.h"

#include "base/error.h"
#include "winlib/registry.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\cpcorrector";
constexpr wchar_t kRepairCopiedText[] = L"RepairCopiedText";
// Texts repaired, and their repairs, remembered so that two programs that
// both rewrite the clipboard do not take turns for ever.
constexpr size_t kRememberedTexts = 64;

size_t HashOf(std::u16string_view text) { return std::hash<std::u16string_view>{}(text); }

void Remember(std::vector<size_t>& texts, size_t hash)
{
    if (texts.size() == kRememberedTexts) texts.erase(texts.begin());
    texts.push_back(hash);
}

}  // namespace

bool RepairCopiedTextSetting()
{
    const RegistryKey key(kSettingsKey, false);
    return key.ReadDword(kRepairCopiedText).value_or(0) != 0;
}

void SaveRepairCopiedTextSetting(bool on)
{
    RegistryKey key(kSettingsKey, true);
    key.WriteDword(kRepairCopiedText, on ? 1 : 0);
}

void TForm7::Watch1Click()
{
    SetWatching(!watching_);
    SaveRepairCopiedTextSetting(watching_);
}

void TForm7::SetWatching(bool on)
{
    watching_ = on;
    Watch1.Checked = on;
}

void TForm7::WMClipboardUpdate()
{
    ForgetPrivateClipWriteOnceChanged();
    if (!watching_ || selecting_) return;
    if (watchWork_.Busy()) {
        lookAgain_ = true;  // once the look under way is done
        return;
    }
    LookAtCopiedText();
}

void TForm7::LookAtCopiedText()
{
    lookAgain_ = false;
    std::optional<ClipTextCopy> copied;
    try {
        copied = CopyCopiedText();
    } catch (const Error&) {
        return;  // held by another program: nobody asked, so nothing is said
    }
    if (!copied || std::ranges::find(repairedTexts_, HashOf(copied->text)) != repairedTexts_.end()) return;
    auto job = std::make_shared<ClipTextCopy>(std::move(*copied));
    watchWork_.Start(Handle(), [this, job] {
        AutoRepair repair = RepairAutomatically(job->text, Asking::Unasked);
        return [this, job, repair = std::move(repair)] { FinishLookingAtCopiedText(std::move(*job), repair); };
    });
}

void TForm7::FinishLookingAtCopiedText(ClipTextCopy copied, const AutoRepair& repair)
{
    if (watching_ && !selecting_ && repair.verdict == Verdict::Repaired) {
        const size_t hash = HashOf(copied.text);
        bool written = false;
        try {
            written = WriteRepairIfUnchanged(std::move(copied), repair.text);
        } catch (const Error&) {
            // Held by another program: nobody asked, so nothing is said.
        }
        if (written) {
            Remember(repairedTexts_, hash);
            Remember(repairedTexts_, HashOf(repair.text));
            Tell(CopiedTextRepairText({true, repair.verdict, repair.layers, repair.lost}));
        }
    }
    if (lookAgain_) LookAtCopiedText();
}
