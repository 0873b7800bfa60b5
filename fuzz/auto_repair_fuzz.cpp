// The automatic repair over arbitrary text: the ranking, the undoing of a
// misreading (whole, loosely, in places) and the repair of parts, checked
// for what must hold whatever the text. The first byte chooses a misreading
// to make of the rest (or none), and whether the text is repeated into a
// long one (judged by a part, undone whole); the rest, taken two bytes a
// unit, is the text.
#include "engine/auto_repair.h"
#include "engine/misreading.h"
#include "engine/utf8_as_written.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr size_t kLongText = 5000;  // above the longest text judged whole, and the longest judged by parts

[[noreturn]] void Fail(const char* what)
{
    __builtin_printf("%s\n", what);
    std::abort();
}

void Check(std::u16string_view text)
{
    for (const Asking asking : {Asking::Asked, Asking::Unasked}) {
        const AutoRepair repair = RepairAutomatically(text, asking);
        if (repair.verdict != Verdict::Repaired) {
            if (!repair.text.empty() || repair.lost != 0) Fail("a text not repaired came with a repair");
            continue;
        }
        if (repair.text == text) Fail("a repair that changes nothing");
        if (repair.layers.empty()) Fail("a repair with no misreading");
        if (static_cast<size_t>(std::count(repair.text.begin(), repair.text.end(), u'\uFFFD')) < repair.lost)
            Fail("more characters lost than stand for them");
    }
    const Ranking ranking = RankRepairs(text);
    for (size_t i = 1; i < ranking.candidates.size(); ++i)
        if (ranking.candidates[i].cost < ranking.candidates[i - 1].cost) Fail("candidates out of order");
    for (const Candidate& c : ranking.candidates) {
        if (c.loosely || c.inPlaces || c.layers.size() != 1) continue;
        if (UndoLayers(ranking.judged, c.layers) != c.text) Fail("a candidate its misreading does not give");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    std::u16string text;
    for (size_t i = 1; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);

    // Damaged UTF-8 decodes or refuses, never reads past its bytes.
    utf8::Damage damage;
    utf8::DecodeAsWritten(text, &damage, choice & 1 ? utf8::SpaceInSequence::NoBreakSpace
                                                   : utf8::SpaceInSequence::AfterDroppedByte);

    // A misreading of the text, undone again exactly.
    const auto readAs = ReadAsCodePages(), reals = RealCodePages();
    const Misreading misreading{readAs[(choice >> 1) % readAs.size()], reals[(choice >> 4) % reals.size()]};
    if (choice & 0x80 && misreading.readAs != misreading.real) {
        if (const std::optional<std::u16string> misread = Misread(text, misreading)) {
            if (Unmisread(*misread, misreading) != text && misreading.real != 1258) Fail("a misreading not undone");
            text = *misread;
        }
    }
    UnmisreadLoosely(text, misreading, utf8::SpaceInSequence::AfterDroppedByte);
    UnmisreadInPlaces(text, misreading);

    if (choice & 0x40 && !text.empty()) {
        const std::u16string piece = text + u' ';
        while (text.size() < kLongText) text += piece;
    }
    Check(text);
    return 0;
}
