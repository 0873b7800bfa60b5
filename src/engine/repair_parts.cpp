// Text of which only parts were misread: misread lines among right ones, a
// page title with one misread segment in another script. No one misreading
// undoes the whole; each part is judged by itself, from the largest down:
// lines, then runs of words that one code page could have been read in.
// (Words misread in places among right ones of the same code page are
// UnmisreadInPlaces' candidates, judged with the whole.)
#include "auto_repair.h"

#include "plausibility.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace {

bool BeyondAscii(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80; });
}

// Whether a part is worth judging by itself: it holds a letter beyond
// ASCII, or two characters beyond it side by side (misread Hebrew is signs
// alone: ×”×¢). Quotes and dashes alone say too little.
bool WorthJudging(std::u16string_view text)
{
    const plausibility::Model& model = plausibility::ShippedModel();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < 0x80) continue;
        const bool runOfTwo = i + 1 < text.size() && text[i + 1] >= 0x80;
        if (plausibility::IsLetter(model.SymbolOf(text[i])) || runOfTwo) return true;
    }
    return false;
}

struct Part {
    size_t at, length;
};

// The pieces of a text between its line breaks.
std::vector<Part> Lines(std::u16string_view text)
{
    std::vector<Part> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find(u'\n', at), text.size());
        lines.push_back({at, end - at});
        at = end + 1;
    }
    return lines;
}

// The words of a text: between spaces and tabs.
std::vector<Part> Words(std::u16string_view text)
{
    std::vector<Part> words;
    for (size_t at = 0; at < text.size();) {
        while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
        size_t end = at;
        while (end < text.size() && text[end] != u' ' && text[end] != u'\t') ++end;
        if (end > at) words.push_back({at, end - at});
        at = end;
    }
    return words;
}

// The code pages text may have been read in that give a character (bit i
// for ReadAsCodePages()[i]), asked once of each character and kept.
uint32_t ReadableIn(char16_t c)
{
    constexpr uint32_t kAsked = 1u << 31;
    static std::array<std::atomic<uint32_t>, 0x10000> kept{};
    uint32_t pages = kept[c].load(std::memory_order_relaxed);
    if (pages & kAsked) return pages & ~kAsked;
    pages = 0;
    const auto readAs = ReadAsCodePages();
    for (size_t i = 0; i < readAs.size(); ++i)
        if (EncodeExactly({&c, 1}, readAs[i])) pages |= 1u << i;
    kept[c].store(pages | kAsked, std::memory_order_relaxed);
    return pages;
}

// Of each code page text may have been read in, whether it gives every
// character of a word (a character lost on the way, in any). None of them
// writes a character by what stands beside it: those that give each one.
uint32_t ReadableIn(std::u16string_view word)
{
    uint32_t pages = (1u << ReadAsCodePages().size()) - 1;
    for (const char16_t c : word)
        if (c != u'\uFFFD') pages &= ReadableIn(c);
    return pages;
}

// Runs of words beyond ASCII that one code page could have given all of
// (with the ASCII words between them): where right text in one script
// meets misread text, no code page gives both.
std::vector<Part> Runs(std::u16string_view text)
{
    std::vector<Part> runs;
    uint32_t pages = 0;
    size_t lastBeyond = 0;  // the end of the run's last word beyond ASCII
    for (const Part& word : Words(text)) {
        const std::u16string_view w = text.substr(word.at, word.length);
        if (!BeyondAscii(w)) continue;
        const uint32_t readable = ReadableIn(w);
        // A word no code page gives was never misread: the words beside it
        // are of the same right text (Mongolian's ө among Russian letters).
        if (readable == 0) {
            if (runs.empty()) runs.push_back({word.at, 0}), pages = ~0u;
            lastBeyond = word.at + word.length;
            continue;
        }
        if (!runs.empty() && (pages & readable)) {
            pages &= readable;
        } else {
            if (!runs.empty()) runs.back().length = lastBeyond - runs.back().at;
            runs.push_back({word.at, 0});
            pages = readable;
        }
        lastBeyond = word.at + word.length;
    }
    if (!runs.empty()) runs.back().length = lastBeyond - runs.back().at;
    return runs;
}

class PartsRepair {
public:
    PartsRepair(std::u16string_view text, const Judgement& judgement, const Ranking& whole)
        : text_(text), judgement_(judgement), whole_(whole)
    {
        const auto beyond = [](char16_t c) { return c >= 0x80; };
        firstBeyond_ = static_cast<size_t>(std::find_if(text.begin(), text.end(), beyond) - text.begin());
        endBeyond_ = text.size() - static_cast<size_t>(std::find_if(text.rbegin(), text.rend(), beyond) - text.rbegin());
    }

    // Each line; a line no misreading undoes as a whole, by its runs.
    void Repair()
    {
        const std::vector<Part> lines = Lines(text_);
        for (const Part& line : lines) {
            const Outcome outcome = lines.size() > 1 ? TryWhole(line) : Outcome::Judged;
            if (outcome == Outcome::Repaired || outcome == Outcome::Right) continue;
            const size_t repaired = repairs_.size();
            for (const Part& run : Runs(text_.substr(line.at, line.length)))
                doubtful_ |= TryWhole({line.at + run.at, run.length}) == Outcome::Doubtful;
            // A line not sure of stays in doubt unless a run of it was repaired.
            doubtful_ |= outcome == Outcome::Doubtful && repairs_.size() == repaired;
        }
    }

    std::optional<AutoRepair> Result() const
    {
        if (repairs_.empty() || (judgement_.allPartsOrNone && doubtful_)) return std::nullopt;
        AutoRepair result{Verdict::Repaired, {}, {}};
        size_t at = 0, largest = 0;
        for (const auto& [part, repair] : repairs_) {
            result.text.append(text_.substr(at, part.at - at));
            result.text += repair.text;
            result.lost += repair.lost;
            at = part.at + part.length;
            if (part.length > largest) largest = part.length, result.layers = repair.layers;
        }
        result.text.append(text_.substr(at));
        return result;
    }

private:
    enum class Outcome {
        Repaired,   // taken
        Right,      // the part reads as it is: nothing to look for within it
        Doubtful,   // not sure: its pieces may tell more
        Judged,     // none of these: its pieces may tell more
    };

    Outcome TryWhole(const Part& part)
    {
        const std::u16string_view piece = text_.substr(part.at, part.length);
        if (!WorthJudging(piece)) return Outcome::Right;
        // A part with all the text's characters beyond ASCII was judged with it.
        const bool all = part.at <= firstBeyond_ && part.at + part.length >= endBeyond_;
        const Ranking ranking = all ? whole_ : RankRepairs(piece, judgement_);
        if (ranking.verdict == Verdict::Repaired) {
            if (std::optional<AutoRepair> repair = UndoWhole(piece, ranking)) {
                Keep(part, std::move(*repair));
                return Outcome::Repaired;
            }
        }
        // A part that some misreading could have made and none improves
        // reads as it is.
        if (ranking.verdict == Verdict::LooksRight && !ranking.candidates.empty()) return Outcome::Right;
        return ranking.verdict == Verdict::NotSure ? Outcome::Doubtful : Outcome::Judged;
    }

    void Keep(const Part& part, AutoRepair repair)
    {
        const auto after = std::find_if(repairs_.begin(), repairs_.end(),
                                        [&](const auto& kept) { return kept.first.at > part.at; });
        repairs_.insert(after, {part, std::move(repair)});
    }

    std::u16string_view text_;
    const Judgement& judgement_;
    const Ranking& whole_;
    size_t firstBeyond_, endBeyond_;  // where the text's characters beyond ASCII begin and end
    std::vector<std::pair<Part, AutoRepair>> repairs_;  // in the text's order
    bool doubtful_ = false;  // a part not sure of was left as it was
};

}  // namespace

std::optional<AutoRepair> RepairEachPart(std::u16string_view text, const Judgement& judgement, const Ranking& whole)
{
    if (text.size() > kMostPartsUnits) return std::nullopt;
    PartsRepair parts(text, judgement, whole);
    parts.Repair();
    return parts.Result();
}

std::optional<AutoRepair> RepairParts(std::u16string_view text, const Judgement& judgement, const Ranking& whole)
{
    if (text.size() > kMostPartsUnits) return std::nullopt;
    // Text that one misreading undoes throughout was judged as a whole: its
    // parts are not judged again. (Not where the reading lost bytes: it may
    // have taken a right line's letters for what was left of them; nor where
    // it took two: lines misread two ways, one undone in places and the
    // other's letters read again.)
    const Candidate* best = whole.candidates.empty() ? nullptr : &whole.candidates.front();
    if (best && !best->inPlaces && !best->lost && best->layers.size() == 1 && UndoWhole(text, whole))
        return std::nullopt;
    return RepairEachPart(text, judgement, whole);
}
