#include "auto_repair.h"

#include "lost_characters.h"
#include "plausibility.h"
#include "scripts.h"
#include "unicode.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <span>
#include <unordered_map>
#include <utility>

namespace {

// Texts up to kWholeUnits are judged whole. Of a longer one, a part: a
// stretch from a little before its first character above ASCII, then a
// little around the first place of each other character above ASCII in the
// first kScanUnits, so that nearly every character the text holds is
// judged. (The misreading taken must hold for every character all the
// same: the whole text is undone by it.) Some seventy words tell a
// language and its misreading apart as surely as more would.
constexpr size_t kWholeUnits = 512;
constexpr size_t kSampleUnits = 256;
constexpr size_t kLeadIn = 64;
constexpr size_t kAround = 12;
constexpr size_t kMostSampleUnits = kSampleUnits + kSampleUnits / 2;
constexpr size_t kScanUnits = 1 << 14;
constexpr size_t kSlack = 1024;  // units a part may go on to a place where it can be cut
// Bits a character above which text does not look as people write it:
// more than 99 % of real sentences cost less (eval/evaluate says).
constexpr double kUnnatural = 12;
constexpr double kSurelyUnnatural = 17;  // more than 99.9 % cost less
// Bits a letter that a repair's letters may cost at the most: more than
// 99.9 % of right repairs' cost less; or, in a language whose letters cost
// more (a syllabary's), what 99.9 % of its texts' letters cost.
constexpr double kMostBitsALetter = 9;
// Fewer characters than this make a short text.
constexpr size_t kShortUnits = 20;
// Bits of evidence for UTF-8 a sequence gives (about the odds that random
// bytes above ASCII make one), and at the most.
constexpr double kUtf8EvidencePerSequence = 3;
constexpr double kUtf8EvidenceMost = 24;
// Bits of evidence for UTF-8 read as Western that a text showing one
// Latin-1 character so gives (see LoneWesternUtf8).
constexpr double kLoneWesternUtf8Bits = 24;
// The most plausible repairs of one misreading are tried for a
// second; and only candidates within kWithin bits of the best (or of the
// text as it stands) are kept: more than any threshold of the judgement.
constexpr size_t kSecondLayerFrom = 3;
constexpr double kWithin = 64;
// Bits a character whose bytes were lost on the way costs a repair (text
// seldom loses them; which of a few it was is not known), and so does a
// plain space taken for a no-break space's byte (it may follow a byte lost).
constexpr double kLostBits = 6;
// Bits more a lost character costs whose bytes name a script the letters
// beside it are not in: a change of script inside a word.
constexpr double kStrayLostBits = 16;
// Bits more a lost character costs that a plain space followed where its
// sequence wanted a byte, in a script written without spaces between words:
// the space was more likely a no-break space's byte.
constexpr double kCutBySpaceBits = 16;
// Bits a text misread in places, the rest right, costs a repair beyond
// one misread throughout (two texts met in it).
constexpr double kInPlacesBits = 8;


// A place where a text may be cut without cutting a character of any of the
// code pages a misreading is undone into: before an ASCII character that
// follows another (no lead byte of a pair, no part of a UTF-8 sequence), or
// before a digit or sign, which no code page's pair ends with. (A plain
// space may stand for a no-break space's byte amid a sequence.)
bool SafeCut(std::u16string_view text, size_t at)
{
    return at == 0 || at >= text.size() || (text[at] < 0x40 && text[at] != u' ') ||
           (text[at] < 0x80 && text[at - 1] < 0x80);
}

// Text with no safe place near (a script with no spaces misread whole) is
// cut before a character that begins a UTF-8 sequence as Western code pages
// read them, or, with none, where it must: the sample it makes may then
// begin or end amid a character, which a repair lets go as lost (the whole
// text is undone all the same).
bool FairCut(std::u16string_view text, size_t at)
{
    return SafeCut(text, at) || text[at] < 0x80 || (text[at] >= 0xC2 && text[at] <= 0xF4);
}

// Before a character of UTF-8 read as Western as many times as it was: a
// lead read so is Ã and a sign, which read again is Ãƒ and two more (the
// other leads begin what was a continuation). Before a lead read so twice,
// text misread three times and twice is cut between characters; before one
// read so once, text misread twice.
bool CutBeforeLeadReadTwice(std::u16string_view text, size_t at)
{
    return SafeCut(text, at) || (text[at] == u'Ã' && at + 1 < text.size() && text[at + 1] == u'ƒ');
}
bool CutBeforeLeadRead(std::u16string_view text, size_t at) { return SafeCut(text, at) || text[at] == u'Ã'; }

// Where to cut near `at`, going by `step` (1 or -1), no further than kSlack
// units: safely if the text lets, else fairly, else at `at`.
size_t CutNear(std::u16string_view text, size_t at, int step)
{
    for (const auto cut : {SafeCut, CutBeforeLeadReadTwice, CutBeforeLeadRead, FairCut}) {
        size_t place = at;
        for (size_t moved = 0; moved <= kSlack; ++moved) {
            if (place == 0 || place >= text.size() || cut(text, place)) return place;
            place = step > 0 ? place + 1 : place - 1;
        }
    }
    return at;
}

// The stretch around `at` of about `before` and `after` units.
std::u16string_view Around(std::u16string_view text, size_t at, size_t before, size_t after)
{
    const size_t start = CutNear(text, at > before ? at - before : 0, -1);
    const size_t end = CutNear(text, std::min(text.size(), at + after), 1);
    return text.substr(start, end - start);
}

std::u16string SampleOf(std::u16string_view text)
{
    if (text.size() <= kWholeUnits) return std::u16string(text);
    auto high = [](char16_t c) { return c >= 0x80; };
    const size_t first = static_cast<size_t>(std::find_if(text.begin(), text.end(), high) - text.begin());
    std::u16string sample(Around(text, first, kLeadIn, kSampleUnits - kLeadIn));
    std::bitset<0x10000> seen;
    for (char16_t c : sample) seen.set(c);
    const size_t scanEnd = std::min(text.size(), first + kScanUnits);
    for (size_t at = first; at < scanEnd && sample.size() < kMostSampleUnits; ++at) {
        if (!high(text[at]) || seen.test(text[at])) continue;
        const std::u16string_view piece = Around(text, at, kAround, kAround);
        for (char16_t c : piece) seen.set(c);
        sample += u'\n';
        sample += piece;
    }
    return sample;
}

// The costs of words, kept from one ranking to the next: a text's
// candidates make dozens of words, with costs in every language for each,
// and the next text (the next line of a file) holds many of the same. The
// room and the costs are kept for up to kKeptWords words, then forgotten.
// Each ranking borrows one of its own (rankings run on more than one
// thread); a thread's own objects are avoided, since the 32-bit runtime
// destroys them at a thread's end the wrong way.
class WordRoom {
public:
    WordRoom()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& slot : kept_)
            if (slot) {
                words_ = std::move(slot);
                break;
            }
        if (!words_) {
            words_ = std::make_unique<plausibility::WordCosts>();
            words_->Reserve(kKeptWords + kWordsOfARanking, plausibility::ShippedModel().languages.size());
        }
        if (words_->WordCount() > kKeptWords) words_->Clear();
    }
    ~WordRoom()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& slot : kept_)
            if (!slot) {
                slot = std::move(words_);
                break;
            }
    }
    WordRoom(const WordRoom&) = delete;
    WordRoom& operator=(const WordRoom&) = delete;

    plausibility::WordCosts& Words() { return *words_; }

private:
    static constexpr size_t kKeptWords = 2048;
    // Room beyond them for the words a ranking adds (its candidates' garbage
    // mostly): some 1.1 MB in all.
    static constexpr size_t kWordsOfARanking = 1024;
    static inline std::mutex mutex_;
    // Enough for the rankings a program runs at once (cpfix: a thread each).
    static inline std::array<std::unique_ptr<plausibility::WordCosts>, 16> kept_;
    std::unique_ptr<plausibility::WordCosts> words_;
};

// Candidates in order of cost. Their places are sorted, then each is moved
// once (a candidate is large to move); std::sort makes the same comparisons
// of the same costs either way, so the order is the same.
void SortByCost(std::vector<Candidate>& candidates)
{
    std::vector<size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return candidates[a].cost < candidates[b].cost; });
    std::vector<Candidate> sorted;
    sorted.reserve(candidates.size());
    for (const size_t at : order) sorted.push_back(std::move(candidates[at]));
    candidates = std::move(sorted);
}

// How unlikely a misreading is before the text is looked at, in bits: the
// ones people meet every day cost little (UTF-8 read as Western or
// Cyrillic); those of a Windows of another language (UTF-8 read in its
// code page, its text read as Western, Western text read on it or in a
// console) a little more; any other pair of code pages more.
double PriorCost(Misreading m)
{
    auto western = [](int32_t cp) { return cp == 1252 || cp == 28591; };
    auto windows = [](int32_t cp) { return (cp >= 1250 && cp <= 1258) || cp == 874 || (cp >= 932 && cp <= 950); };
    if (m.real == 65001) return western(m.readAs) || m.readAs == 1251 ? 2 : windows(m.readAs) ? 4 : 6;
    if (western(m.readAs) && windows(m.real)) return 4;
    // Central European mail and pages of the years before UTF-8.
    if (western(m.readAs) && m.real == 28592) return 6;
    if (m.real == 1252 && (m.readAs == 1251 || m.readAs == 850 || m.readAs == 437)) return 6;
    if ((m.real == 1251 && (m.readAs == 866 || m.readAs == 20866)) ||
        (m.readAs == 1251 && (m.real == 866 || m.real == 20866 || m.real == 21866)))
        return 4;
    // Any other pair is seldom met (and East Asian text read on a Windows of
    // another language, which makes any short run of letters a few
    // ideographs); a right text read as one of them must show much more.
    return 24;
}

double PriorCost(const Layers& layers)
{
    // UTF-8 read twice as Western (Latin-1 and Windows-1252 alike give most
    // text the same bytes) or twice the same way is how text misread once is
    // saved and read again; any other two misreadings are seldom met.
    // (So is text misread three times that way: saved and read once more.)
    auto western = [](const Misreading& m) { return m.readAs == 1252 || m.readAs == 28591; };
    const bool again = std::all_of(layers.begin(), layers.end(), [&](const Misreading& m) {
        return m.real == 65001 && (m.readAs == layers[0].readAs || (western(m) && western(layers[0])));
    });
    const double more = layers.empty() ? 0 : static_cast<double>(layers.size() - 1);
    double cost = (again ? 4 : 16) * more;
    // Misread text is saved in the code page it was read in, or as UTF-8;
    // saved in another, then read wrong again, it is seldom met.
    for (size_t i = 0; i + 1 < layers.size(); ++i)
        if (layers[i + 1].real != 65001 && layers[i + 1].real != layers[i].readAs) cost += 16;
    for (const Misreading& layer : layers) cost += PriorCost(layer);
    return cost;
}

// Bytes that hold UTF-8 sequences of two bytes or more and nothing that is
// not UTF-8 seldom are anything else: bits of evidence for a UTF-8 repair,
// by the sequences it decoded (the characters above ASCII it gives).
double Utf8Evidence(int32_t real, std::u16string_view repaired)
{
    if (real != 65001) return 0;
    const auto sequences =
        std::count_if(repaired.begin(), repaired.end(), [](char16_t c) { return c >= 0x80 && c != u'\uFFFD'; });
    return std::min(kUtf8EvidenceMost, kUtf8EvidencePerSequence * static_cast<double>(sequences));
}

// Of candidates giving the same text, the first (the cheapest, in order of
// cost) stays. It is named by the fewest misreadings that give it: text
// misread once may read as misread twice too, and cheaper (UTF-8 read as
// Windows-1251 makes 25В°C; so do UTF-8 read as Windows-1252, then
// Windows-1252 read as Windows-1251, by way of 25Â°C, which looks surely
// misread).
void DropSameTexts(std::vector<Candidate>& candidates)
{
    // In order of their texts' hashes, then of their places: each text
    // after the others of its hash that stand before it.
    std::vector<std::pair<size_t, size_t>> byHash(candidates.size());  // hash, place
    for (size_t i = 0; i < candidates.size(); ++i) byHash[i] = {std::hash<std::u16string>()(candidates[i].text), i};
    std::sort(byHash.begin(), byHash.end());
    std::vector<bool> again(candidates.size());
    for (size_t i = 1; i < byHash.size(); ++i) {
        const auto [hash, at] = byHash[i];
        for (size_t j = i; j-- > 0 && byHash[j].first == hash && !again[at];) {
            const size_t before = byHash[j].second;
            again[at] = !again[before] && SameText(candidates[before].text, candidates[at].text);
            // (A text misread more than once was never undone loosely nor in places.)
            const Candidate& same = candidates[at];
            Layers& named = candidates[before].layers;
            if (again[at] && same.layers.size() < named.size() && !same.loosely && !same.inPlaces && same.lost == 0)
                named = same.layers;
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (!again[i]) {
            if (kept != i) candidates[kept] = std::move(candidates[i]);
            ++kept;
        }
    candidates.resize(kept);
}

// A text with its letters' case set aside (the model's symbols fold it).
std::u16string Folded(std::u16string_view text)
{
    const plausibility::Model& model = plausibility::ShippedModel();
    std::u16string folded(text);
    for (char16_t& c : folded)
        if (plausibility::CaseState(c)) c = static_cast<char16_t>(0xE000 + model.SymbolOf(c));  // private use: no clash
    return folded;
}

// Some chains of misreadings give a text back in other capitals (code pages
// that order the Cyrillic alphabet differently): of texts that differ in
// case alone only the one of the likeliest misreadings stays, whatever case
// reads best.
void DropCaseVariants(std::vector<Candidate>& candidates)
{
    std::unordered_map<std::u16string, size_t> byFolded;  // the place of each folded text in `kept`
    std::vector<Candidate> kept;
    for (Candidate& candidate : candidates) {
        const auto [at, added] = byFolded.try_emplace(Folded(candidate.text), kept.size());
        if (added)
            kept.push_back(std::move(candidate));
        else if (PriorCost(candidate.layers) < PriorCost(kept[at->second].layers))
            kept[at->second] = std::move(candidate);
    }
    candidates = std::move(kept);
}

bool Letter(char32_t c) { return plausibility::IsLetter(plausibility::ShippedModel().SymbolOf(c)); }

// Latin's letters: ASCII's, Latin-1's, Latin Extended's, Vietnamese's.
bool LatinLetter(char16_t c) { return (c < 0x250 || (c >= 0x1E00 && c <= 0x1EFF)) && Letter(c); }

// The script of a letter of the scripts beyond Latin, Greek, Cyrillic and
// East Asia's, by its place in ScriptNames() plus one; 0 for any other.
int ScriptOf(char32_t c)
{
    const ScriptRun* run = ScriptRunOf(c);
    return run && run->kind == ScriptKind::Letter ? run->script + 1 : 0;
}

// Each character a text lost, in order: its range, and its place.
template <typename Visit>
void ForEachLost(std::u16string_view text, const utf8::Damage& damage, Visit visit)
{
    size_t at = 0;
    for (const utf8::Damage::Range& range : damage.lostRanges) {
        at = text.find(u'\uFFFD', at);
        if (at == std::u16string_view::npos) return;
        visit(range, at++);
    }
}

// Lost characters whose bytes name a script of its own (Ú's lead byte
// Arabic's, à¤'s Devanagari's) standing against a Latin letter: a word is
// seldom written so, and the reading is as unlikely as the word it makes.
size_t StrayLost(std::u16string_view repaired, const utf8::Damage& damage)
{
    auto latinLetter = [&](size_t at) { return at < repaired.size() && LatinLetter(repaired[at]); };
    size_t stray = 0;
    ForEachLost(repaired, damage, [&](const utf8::Damage::Range& range, size_t at) {
        const int script = ScriptOf(range.first);
        stray += script && script == ScriptOf(range.last) && ((at > 0 && latinLetter(at - 1)) || latinLetter(at + 1));
    });
    return stray;
}

// Scripts written without spaces between words: Chinese and Japanese,
// Thai, Lao, Tibetan, Myanmar, Khmer.
bool WrittenWithoutSpaces(char16_t c)
{
    return (c >= 0x0E00 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF) || (c >= 0x3000 && c <= 0x30FF) ||
           (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

// Lost characters whose sequence a plain space cut short, of a script
// written without spaces by their likeliest (as `guessed` gives them):
// the space was a no-break space's byte rather.
size_t CutBySpace(std::u16string_view text, std::u16string_view guessed, const utf8::Damage& damage)
{
    size_t cut = 0;
    ForEachLost(text, damage, [&](const utf8::Damage::Range& range, size_t at) {
        cut += range.cutBySpace && WrittenWithoutSpaces(guessed[at]);
    });
    return cut;
}

// Letters hardly any text holds, of the scripts misread text is repaired
// into most: the phonetic alphabets', Latin Extended-B's (but Vietnamese's,
// Romanian's and Azerbaijani's Ə), Maltese's Ċ Ġ Ħ, Cyrillic's and Greek's
// archaic ones.
bool RareLetter(char16_t c)
{
    if (c == 0x18F || c == 0x259) return false;  // Ə ə
    if (c >= 0x180 && c <= 0x24F)
        return !(c == 0x1A0 || c == 0x1A1 || c == 0x1AF || c == 0x1B0 || (c >= 0x218 && c <= 0x21B));
    return (c >= 0x250 && c <= 0x2AF) || (c >= 0x1D00 && c <= 0x1DBF) || (c >= 0x2C60 && c <= 0x2C7F) ||
           (c >= 0xA720 && c <= 0xA7FF) || (c >= 0xAB30 && c <= 0xAB6F) || c == 0x10A || c == 0x10B ||
           c == 0x120 || c == 0x121 || c == 0x126 || c == 0x127 || (c >= 0x460 && c <= 0x489) ||
           (c >= 0x500 && c <= 0x52F) || (c >= 0x3D8 && c <= 0x3E1) || (c >= 0x3F0 && c <= 0x3FF);
}

// Whether every character a lost one may have been is a rare letter.
bool OnlyRareLetters(const utf8::Damage::Range& range)
{
    if (range.last >= 0x10000) return false;
    for (char32_t c = range.first; c <= range.last; ++c)
        if (!RareLetter(static_cast<char16_t>(c))) return false;
    return true;
}

// What Windows-1252 or Latin-1 reads a byte 0x80-0xBF as: UTF-8's
// continuation bytes.
bool WesternContinuation(char16_t c)
{
    static constexpr std::u16string_view k80To9F = u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
    return (c >= 0x80 && c <= 0xBF) || k80To9F.find(c) != k80To9F.npos;
}

// Whether a sequence of two or three bytes of UTF-8, read as Western,
// starts at i (Ã© Å‘ â€œ).
bool WesternSequenceAt(std::u16string_view text, size_t i)
{
    const char16_t lead = text[i];
    const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
        if (!WesternContinuation(text[i + k])) return false;
    return true;
}

// A quote, dash or sign of General Punctuation, the currency or letterlike
// signs as UTF-8 read as Western or as Windows-1251 (â€™ â‚¬ â„–, вЂ” в„–:
// E2 80-84 and a byte more): no one writes â before € ‚ or „, nor в before
// Ђ, nor either before such a sign and a byte that continues it.
bool PunctuationUtf8Misread(std::u16string_view text)
{
    auto continues1251 = [](char16_t c) {
        const std::optional<std::string> byte = EncodeExactly({&c, 1}, 1251);
        return byte && static_cast<uint8_t>((*byte)[0]) >= 0x80 && static_cast<uint8_t>((*byte)[0]) <= 0xBF;
    };
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        const char16_t lead = text[i], second = text[i + 1];
        if (lead == u'â' && (second == u'€' || second == u'‚' || second == u'„') && WesternSequenceAt(text, i))
            return true;
        if (lead == u'в' && (second == u'Ђ' || second == u'‚' || second == u'„') && continues1251(text[i + 2]))
            return true;
    }
    return false;
}

// A word holding a letter that would lead a two-byte sequence (Â-ß) with no
// continuation after it, and no sequence of UTF-8 read as Western: a right
// word (Große), which a reading that lost bytes would take for one that
// lost them.
bool RightLetterForLostBytes(std::u16string_view text)
{
    for (size_t start = 0; start < text.size();) {
        size_t end = start;
        while (end < text.size() && text[end] != u' ' && text[end] != u'\n') ++end;
        bool orphan = false, sequence = false;
        for (size_t i = start; i < end; ++i) {
            if (text[i] < 0xC2 || text[i] > 0xDF || text[i] == 0xD7) continue;
            (WesternSequenceAt(text, i) ? sequence : orphan) = true;
        }
        if (orphan && !sequence) return true;
        start = end + 1;
    }
    return false;
}

// Whether a text that lost bytes showed each as U+FFFD: neither dropped nor
// as '?', which may be the text's own.
bool LostOnlyAsReplaced(const utf8::Damage& damage)
{
    return damage.lost > 0 && damage.dropped == 0 && damage.questionMarks == 0;
}

// Whether a reading that took plain spaces in sequences for a no-break
// space's byte stands by its damage: text that lost bytes elsewhere lost
// them before its spaces too, unless it showed each as U+FFFD.
bool SpacesMayBeNoBreak(const utf8::Damage& damage) { return damage.lost == 0 || LostOnlyAsReplaced(damage); }

// UTF-8 read in a single-byte code page that does not decode as it stands:
// what came through of it when bytes were lost on the way (its plain spaces
// in sequences read either way), or else the words of it misread in places
// among right ones. Not costed. `given`: whether the code page gives
// every character of the text but U+FFFD, as the bytes lost need.
std::vector<Candidate> DamagedUtf8(std::u16string_view text, int32_t readAs, bool given)
{
    const Misreading misreading{readAs, 65001};
    std::vector<Candidate> found;
    bool noneDropped = false;
    for (const auto spaces : {utf8::SpaceInSequence::NoBreakSpace, utf8::SpaceInSequence::AfterDroppedByte}) {
        if (!given) break;
        std::optional<Undone> undone = UnmisreadLoosely(text, misreading, spaces);
        if (!undone || SameText(undone->text, text)) continue;
        const utf8::Damage& damage = undone->damage;
        if (spaces == utf8::SpaceInSequence::NoBreakSpace && !SpacesMayBeNoBreak(damage)) continue;
        // A text that showed the bytes it could not show, as they were or as
        // U+FFFD, dropped none: not before a plain space either (ПЕ� ВЫЙ for
        // ПЕРВЫЙ, Р's second byte 0xA0).
        noneDropped |=
            spaces == utf8::SpaceInSequence::NoBreakSpace && (undone->undefinedKept || LostOnlyAsReplaced(damage));
        if (spaces == utf8::SpaceInSequence::AfterDroppedByte && noneDropped && damage.dropped > 0) continue;
        // A character lost whose bytes leave only rare letters (a lone Ç
        // before a letter: Latin Extended-B) was no character: right text.
        const auto& lost = damage.lostRanges;
        if (std::any_of(lost.begin(), lost.end(), OnlyRareLetters)) continue;
        Candidate candidate{{misreading}, std::move(undone->text), 0};
        candidate.loosely = spaces;
        candidate.lost = damage.lost;
        candidate.spacesTaken = damage.spaces;
        candidate.strayLost = StrayLost(candidate.text, damage);
        if (candidate.lost > 0) {
            // (Costed as the likeliest of all it may have been.)
            std::vector<std::u16string> mayBe = std::move(undone->lostMayBe);
            for (size_t i = 0; i < mayBe.size() && i < undone->lostMayAlsoBe.size(); ++i)
                mayBe[i] += undone->lostMayAlsoBe[i];
            candidate.costedAs = WithLikeliestLost(candidate.text, mayBe);
            candidate.cutBySpace = CutBySpace(candidate.text, candidate.costedAs, damage);
        }
        found.push_back(std::move(candidate));
    }
    // A reading that lost bytes may have taken a right word's letter for
    // what was left of a sequence (Große beside Ã„nderung): where such a
    // word shows no misreading, misread in places is offered too.
    const bool lossless = std::any_of(found.begin(), found.end(), [](const Candidate& c) { return c.lost == 0; });
    if (!found.empty() && (lossless || !RightLetterForLostBytes(text))) return found;
    if (std::optional<UndoneInPlaces> undone = UnmisreadInPlaces(text, misreading)) {
        Candidate candidate{{misreading}, std::move(undone->text), 0};
        candidate.inPlaces = true;
        found.push_back(std::move(candidate));
    }
    return found;
}

// Â or Ã standing alone before a sign (Â© 2024, 25Â°C, Â£5, 5 Ã— 3, Ã  la):
// one Latin-1 character's UTF-8 read as Windows-1252 or Latin-1, as surely
// as misread text shows anything. No one writes these capitals alone, and
// before a sign least of all.
bool LoneWesternUtf8(std::u16string_view text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char16_t lead = text[i], sign = text[i + 1];
        if (lead != u'Â' && lead != u'Ã') continue;
        // Â before a plain space is a no-break space's UTF-8 whose space was
        // made plain, at a word's end too (wordÂ word, 5Â EUR): a capital
        // after a small letter, which no one writes.
        const char16_t before = i > 0 ? text[i - 1] : u' ';
        if (lead == u'Â' && sign == u' ' && before < 0x80 && (!Letter(before) || plausibility::CaseState(before) == 1))
            return true;
        // And before a no-break space itself, after any letter of ASCII: no
        // word ends in Â (IDÂ : 42, %F%PÂ : x).
        if (lead == u'Â' && sign == u'\u00A0' && before < 0x80) return true;
        if ((i > 0 && (text[i - 1] >= 0x80 || Letter(text[i - 1]))) || (i + 2 < text.size() && text[i + 2] >= 0x80))
            continue;
        // After Â, 0x80-0x9F would make a C1 control.
        const bool second = lead == u'Ã' ? WesternContinuation(sign) : sign >= 0xA0 && sign <= 0xBF;
        if (second && !Letter(sign)) return true;
    }
    return false;
}

// Whether each line holding a character beyond ASCII holds a sequence of
// UTF-8 read as Western, as a line misread does and a right
// one beside it (Âm thanh, außerhalb) seldom does.
bool WesternUtf8OnEveryLine(std::u16string_view text)
{
    bool beyondAscii = false, sequence = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\n') {
            if (beyondAscii && !sequence) return false;
            beyondAscii = sequence = false;
            continue;
        }
        beyondAscii |= text[i] >= 0x80;
        sequence = sequence || WesternSequenceAt(text, i);
    }
    return true;
}

// Candidates found so far, each text once, with the place of each in
// `found`: looked up by a hash of the text, with no copy of it.
class TextIndex {
public:
    // (Room for as many as `found` has room for.)
    explicit TextIndex(const std::vector<Candidate>& found) : found_(found) { places_.reserve(found.capacity()); }
    // The place of a text, or nothing; the last text looked for is the one Add adds.
    std::optional<size_t> Find(std::u16string_view text)
    {
        lastHash_ = std::hash<std::u16string_view>()(text);
        for (const auto& [h, at] : places_)
            if (h == lastHash_ && SameText(found_[at].text, text)) return at;
        return std::nullopt;
    }
    void Add(size_t at) { places_.push_back({lastHash_, at}); }

private:
    const std::vector<Candidate>& found_;
    std::vector<std::pair<size_t, size_t>> places_;  // hash, place
    size_t lastHash_ = 0;
};

// Korean with no Hangul at all (增彩充 from ñòóôõö): Korean text writes
// Hangul, and its code page's ideographs alone, which any short run of
// accented letters makes, are seldom text. Such a reading is no candidate,
// nor a rival that a right one must lead.
bool KoreanWithoutHangul(int32_t real, std::u16string_view repaired)
{
    constexpr int32_t kKorean = 949;
    auto hangul = [](char16_t c) { return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3131 && c <= 0x318E); };
    return real == kKorean && std::none_of(repaired.begin(), repaired.end(), hangul);
}

// What a ranking's candidates share while they are costed: their words'
// costs, and the best cost so far (the text's own, at first), which a
// candidate must come within kWithin bits of to be costed in full.
struct Costing {
    plausibility::WordCosts& words;
    double best;
};

// The cost of a candidate that surely cannot come within kWithin bits of the
// best, as most cannot (garbage, after a word or two).
constexpr double kHopeless = std::numeric_limits<double>::infinity();

// The repairs of one misreading into any of reals, costed; each result
// once, as the likeliest misreading that gives it.
std::vector<Candidate> OneLayer(Costing& costing, std::u16string_view text, const Layers& before, double evidenceBefore,
                                std::span<const int32_t> reals = RealCodePages())
{
    const plausibility::Model& model = plausibility::ShippedModel();
    std::vector<Candidate> found;
    found.reserve(64);
    TextIndex byText(found);
    // Each byte string met, and the candidates it gave, with every code page that gave each.
    struct FromBytes {
        std::string bytes;
        std::vector<std::pair<size_t, int32_t>> gave;
    };
    std::vector<FromBytes> fromBytes;
    fromBytes.reserve(ReadAsCodePages().size());
    // Most candidates keep the text's ASCII in its places: its runs of it are
    // worked out once, for the first.
    std::optional<plausibility::AsciiRuns> runs;
    auto costOf = [&](const Candidate& c) {
        const double rest = PriorCost(c.layers) + kLostBits * static_cast<double>(c.lost + c.spacesTaken) +
                            kStrayLostBits * static_cast<double>(c.strayLost) +
                            kCutBySpaceBits * static_cast<double>(c.cutBySpace) + (c.inPlaces ? kInPlacesBits : 0) -
                            c.evidence;
        // The classes first: the letters, which cost the most to judge, are
        // then given up on all the sooner.
        const double ceiling = costing.best + kWithin - rest;
        if (!runs && c.Costed().size() == text.size()) runs = model.RunsOf(text);
        const double classes = model.ClassesCost(c.Costed(), runs ? &*runs : nullptr, ceiling);
        if (classes > ceiling) return kHopeless;
        const plausibility::Language* language = nullptr;
        const double letters = model.LettersCost(c.Costed(), language, costing.words, ceiling - classes);
        if (letters > ceiling - classes) return kHopeless;
        costing.best = std::min(costing.best, classes + letters + rest);
        return classes + letters + rest;
    };
    Layers scratch;  // a candidate's layers until it is kept: one allocation for all
    auto layersWith = [&](Misreading misreading) -> const Layers& {
        scratch.assign(1, misreading);
        scratch.insert(scratch.end(), before.begin(), before.end());
        return scratch;
    };
    // Where another misreading gives the same text, the likelier one stands for it,
    // and of two as likely, Windows-1252's (quotes as C1 controls are
    // Windows-1250's too, but seldom its text).
    // (Its cost changes by the misreadings' own alone; every part of a cost
    // is a whole number of eighths, so the sum comes out the same.)
    auto keepLikelier = [&](Candidate& kept, Misreading misreading) {
        const Layers& layers = layersWith(misreading);
        const double prior = PriorCost(layers), keptPrior = PriorCost(kept.layers);
        const bool western = misreading.real == 1252 && kept.layers.front().real != 1252;
        if (prior > keptPrior || (prior == keptPrior && !western)) return;
        kept.layers = layers;
        // (Hopeless under the likelier misreading's cost, it may not be now.)
        kept.cost = kept.cost == kHopeless && prior < keptPrior ? costOf(kept) : kept.cost + prior - keptPrior;
    };
    const bool replaced = text.find(utf8::kReplacedByte) != std::u16string_view::npos;  // a byte lost as U+FFFD
    const double loneWestern = LoneWesternUtf8(text) ? kLoneWesternUtf8Bits : 0;
    // A reading that lost bytes may take a right line beside a misread one
    // for one that lost them (Âm thanh, then Ã‚m thanh): it has the evidence
    // only where every line was misread.
    const double loneWesternLossy = loneWestern && WesternUtf8OnEveryLine(text) ? loneWestern : 0;
    const bool utf8 = std::find(reals.begin(), reals.end(), 65001) != reals.end();
    const bool utf8Alone = utf8 && reals.size() == 1;
    for (int32_t readAs : ReadAsCodePages()) {
        // Under a first misreading, a layer of UTF-8 alone makes nothing of
        // bytes of another shape (nor does the damaged reading, never tried there).
        if (utf8Alone && !before.empty() && !MayBeUtf8ReadAs(text, readAs)) continue;
        if (!MayHaveBeenReadAs(text, readAs)) continue;
        std::optional<std::string> bytes = EncodeExactly(text, readAs);
        // The bytes as UTF-8, when they are: asked once, for the damage and the candidate.
        std::optional<std::optional<std::u16string>> asUtf8;
        auto decoded = [&](int32_t real) {
            if (real != 65001) return DecodeDefined(*bytes, real);
            if (!asUtf8) asUtf8 = DecodeDefined(*bytes, 65001);
            return *asUtf8;
        };
        // UTF-8 that lost bytes on the way, where it read as this code page
        // in all else (a misreading undone last: text misread twice is seldom damaged too).
        if (utf8 && before.empty() && !(bytes && decoded(65001))) {
            for (Candidate& candidate : DamagedUtf8(text, readAs, bytes || replaced)) {
                if (byText.Find(candidate.text)) continue;
                candidate.evidence = Utf8Evidence(65001, candidate.text) + (candidate.lost ? loneWesternLossy : loneWestern);
                candidate.cost = costOf(candidate);
                found.push_back(std::move(candidate));
                byText.Add(found.size() - 1);
            }
        }
        if (!bytes) continue;
        const auto seen = std::find_if(fromBytes.begin(), fromBytes.end(), [&](const FromBytes& f) { return f.bytes == *bytes; });
        if (seen != fromBytes.end()) {
            for (const auto& [i, real] : seen->gave)
                if (readAs != real) keepLikelier(found[i], Misreading{readAs, real});
            continue;
        }
        std::vector<std::pair<size_t, int32_t>> gave;
        for (int32_t real : reals) {
            if (real == readAs) continue;
            std::optional<std::u16string> repaired = decoded(real);
            if (!repaired || SameText(*repaired, text) || KoreanWithoutHangul(real, *repaired)) continue;
            if (const std::optional<size_t> same = byText.Find(*repaired)) {
                keepLikelier(found[*same], Misreading{readAs, real});
                gave.push_back({*same, real});
                continue;
            }
            // Each misreading undone keeps its own evidence.
            const double evidence = evidenceBefore + Utf8Evidence(real, *repaired) + (real == 65001 ? loneWestern : 0);
            Candidate candidate{layersWith(Misreading{readAs, real}), std::move(*repaired), 0, evidence};
            candidate.cost = costOf(candidate);
            gave.push_back({found.size(), real});
            found.push_back(std::move(candidate));
            byText.Add(found.size() - 1);
        }
        fromBytes.push_back({std::move(*bytes), std::move(gave)});
    }
    return found;
}

// Punctuation and signs people write between words: Latin-1's (« » ° ×),
// the general ones (… “ ” – •), currency, № and ™.
bool WritersMark(char16_t c)
{
    return (c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2010 && c <= 0x205E) ||
           (c >= 0x20A0 && c <= 0x20CF) || c == 0x2116 || c == 0x2122;
}

// The symbols of units people write beside numbers, in squares and
// products (m², m/s², kg·m², N·m, kW·h).
bool IsUnit(std::u16string_view name)
{
    static constexpr std::u16string_view kUnits[] = {
        u"m",  u"km", u"cm",  u"mm", u"dm",  u"nm",  u"ft", u"in",  u"mi", u"yd",  // lengths
        u"g",  u"kg", u"mg",  u"s",  u"ms",  u"h",   u"min",                       // masses, times
        u"A",  u"mA", u"V",   u"kV", u"W",   u"kW",  u"MW", u"Wh",  u"kWh", u"F", u"H", // electricity
        u"J",  u"kJ", u"N",   u"kN", u"Pa",  u"kPa", u"Hz", u"K",   u"C",  u"T",
        u"l",  u"L",  u"ml",  u"mol", u"cd", u"lm",  u"lx", u"eV",  u"rad", u"bar"};
    return std::find(std::begin(kUnits), std::end(kUnits), name) != std::end(kUnits);
}

// A character beyond ASCII or a letter: one that words are made of.
bool WordyAt(std::u16string_view text, size_t at) { return at < text.size() && (text[at] >= 0x80 || Letter(text[at])); }

// A digit at a place (none past either end of the text).
bool DigitAt(std::u16string_view text, size_t at) { return at < text.size() && IsAsciiDigit(text[at]); }

// A number just before a place, or before a blank there (10 €, 25 °C).
bool NumberBefore(std::u16string_view text, size_t at)
{
    return at > 0 && (DigitAt(text, at - 1) || (text[at - 1] == u' ' && DigitAt(text, at - 2)));
}

// A number just after a place, or after a blank there (≥5, ± 0.1).
bool NumberAfter(std::u16string_view text, size_t at)
{
    return DigitAt(text, at + 1) || (at + 1 < text.size() && text[at + 1] == u' ' && DigitAt(text, at + 2));
}

// The ASCII letters just before a place, when they follow no letter (but
// a product's dot, kg·m²): a unit's or a variable's name, if any.
std::u16string_view NameBefore(std::u16string_view text, size_t at)
{
    size_t from = at;
    while (from > 0 && IsAsciiAlpha(text[from - 1])) --from;
    const bool inWord = from > 0 && WordyAt(text, from - 1) && text[from - 1] != 0xB7;
    return inWord ? std::u16string_view{} : text.substr(from, at - from);
}

// A square or a cube after a number, a unit or a variable (10³, m², x² +
// y² = z³). (A Polish ł read as Windows-1252 shows as ³ too, but after a
// letter of its word, był as by³, or as zł, z³, in text that holds no ²,
// which Windows-1250 lacks.)
bool PowerAt(std::u16string_view text, size_t at)
{
    if ((text[at] != 0xB2 && text[at] != 0xB3) || at == 0 || WordyAt(text, at + 1)) return false;
    if (!IsAsciiAlpha(text[at - 1])) return IsAsciiDigit(text[at - 1]) || text[at - 1] == u')';
    static constexpr std::u16string_view kVariables[] = {u"a", u"b", u"c", u"n", u"k", u"t", u"r", u"x", u"y"};
    const std::u16string_view name = NameBefore(text, at);
    return IsUnit(name) || std::find(std::begin(kVariables), std::end(kVariables), name) != std::end(kVariables) ||
           (name == u"z" && (text[at] == 0xB2 || text.find(u'²') != std::u16string_view::npos));
}

// A middle dot between two units is their product (N·m, kW·h), where a
// DOS console's ú stands in a word (cl·ster).
bool UnitProductAt(std::u16string_view text, size_t at)
{
    if (text[at] != 0xB7 || !IsUnit(NameBefore(text, at))) return false;
    size_t end = at + 1;
    while (end < text.size() && IsAsciiAlpha(text[end])) ++end;
    return IsUnit(text.substr(at + 1, end - at - 1)) && !(end < text.size() && Letter(text[end]));
}

// Misreadings put their characters into words and runs of them, and make
// letters, box drawings and controls: a text whose characters beyond ASCII
// are all writers' marks, each standing alone among ASCII that is not a
// letter (an ellipsis between words, quotes around a number), reads as
// people write it, whatever a repair would make of them. (An evaluation
// found the only right texts the repair changed were such.)
bool CouldBeMisread(std::u16string_view text)
{
    auto wordy = [&](size_t at) { return WordyAt(text, at); };
    // Nor do characters beyond ASCII that come only as runs of one, as
    // formats write them (DD/MM/ÅÅÅÅ): misread bytes seldom repeat so. But
    // a run of letters of another script than Latin inside a Latin word is
    // a misread double letter (Finnish pääkaupunki read as 1251:
    // pддkaupunki), where Estonian writes Mõõtarv and Spanish ¡¡¡enlace.
    auto repeated = [&](size_t at) {
        return (at > 0 && text[at - 1] == text[at]) || (at + 1 < text.size() && text[at + 1] == text[at]);
    };
    auto besideAsciiLetter = [&](size_t at) {
        return (at > 0 && IsAsciiAlpha(text[at - 1])) || (at + 1 < text.size() && IsAsciiAlpha(text[at + 1]));
    };
    // Ordinal indicators after a number or an n (1º, 2ª, nº) are written so,
    // as is a degree sign before the letter of its scale (20°C).
    auto ordinal = [&](size_t at) {
        const char16_t before = at > 0 ? text[at - 1] : u' ';
        return (text[at] == 0xAA || text[at] == 0xBA) && (IsAsciiDigit(before) || before == u'n' || before == u'N');
    };
    auto degrees = [&](size_t at) {
        const char16_t scale = at + 1 < text.size() ? text[at + 1] : u' ';
        return text[at] == 0xB0 && (scale == u'C' || scale == u'F' || scale == u'K') && !wordy(at + 2);
    };
    // So are a trademark sign after a name (Brand™, Name®) and a micro sign
    // before its unit (10µm, 5 µs).
    auto unitOrTrademark = [&](size_t at) {
        const char16_t before = at > 0 ? text[at - 1] : u' ';
        if (text[at] == 0x2122 || text[at] == 0xAE) return IsAsciiAlpha(before) && !wordy(at + 1);
        return text[at] == 0xB5 && (before == u' ' || IsAsciiDigit(before)) &&
               at + 1 < text.size() && IsAsciiAlpha(text[at + 1]) && !wordy(at + 2);
    };
    bool allRepeated = true, could = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < 0x80) continue;
        allRepeated &= repeated(i) && !(Letter(text[i]) && !LatinLetter(text[i]) && besideAsciiLetter(i));
        could |= !ordinal(i) && !degrees(i) && !unitOrTrademark(i) && !PowerAt(text, i) && !UnitProductAt(text, i) &&
                  (!WritersMark(text[i]) || (i > 0 && wordy(i - 1)) || wordy(i + 1));
    }
    return could && !allRepeated;
}

// The signs misread text is made of: Latin-1's and Windows-1252's above
// ASCII that are no letters (but the ordinals, the soft hyphen and the
// middle dot, which words hold), the C1 controls, and the DOS code pages'
// box drawings and blocks.
bool MisreadSign(char16_t c)
{
    if (c >= 0x80 && c <= 0xBF) return c != 0xAA && c != 0xAD && c != 0xB5 && c != 0xB7 && c != 0xBA;
    if (c >= 0x2500 && c <= 0x259F) return true;
    switch (c) {
    case 0x20AC: case 0x201A: case 0x0192: case 0x201E: case 0x2026: case 0x2020: case 0x2021: case 0x02C6:
    case 0x2030: case 0x2039: case 0x203A: case 0x2022: case 0x02DC: case 0x2122:
        return true;
    }
    return false;
}

// Whether a repair of a text still shows signs misread text is made of.
// `spacesTaken`: plain spaces of the text the repair took for a no-break
// space's byte.
bool LooksStillMisread(std::u16string_view repaired, std::u16string_view text, size_t spacesTaken)
{
    // A no-break space between words is a space (Czech's after a one-letter
    // word, s ladícími) where the text held as many, or it was a plain one
    // made of it (wordÂ word): no misreading made it of a letter (KOI8-R's of
    // 1252's š).
    auto spaces = [](std::u16string_view t) { return static_cast<size_t>(std::count(t.begin(), t.end(), u'\u00A0')); };
    const bool spacesKept = spaces(repaired) <= spaces(text) + spacesTaken;
    for (size_t i = 1; i + 1 < repaired.size(); ++i) {
        const char16_t before = repaired[i - 1], c = repaired[i], after = repaired[i + 1];
        if (!Letter(before) || !Letter(after)) continue;
        // (But after what UTF-8's leads read as: Ã demain.)
        if (c == 0xA0 && spacesKept && before != u'Ã' && before != u'Â') continue;
        // An acute accent after an ASCII letter is an apostrophe as typed on
        // a keyboard with the accent's key (don´t, ttys´ler); misread UTF-8
        // shows one after a lead (Ã´, Ð´).
        if (c == 0xB4 && before < 0x80) continue;
        // A question mark for a byte a program could not show, amid letters beyond ASCII.
        if (MisreadSign(c) || (c == u'?' && (before >= 0x80 || after >= 0x80))) return true;
    }
    return false;
}

bool BringsRareLetter(std::u16string_view text, std::u16string_view repaired)
{
    for (const char16_t c : repaired)
        if (RareLetter(c) && text.find(c) == std::u16string_view::npos) return true;
    return false;
}

// Ohms after a number, with a prefix or none (5 kΩ, 10 Ω), or the sign
// standing by itself (the Ω symbol; 1252's ê in a DOS console, which is
// no word alone).
bool OhmsAt(std::u16string_view text, size_t at)
{
    if (text[at] != u'Ω' || WordyAt(text, at + 1)) return false;
    size_t from = at;
    if (from > 0 && std::u16string_view(u"kMGmµ").find(text[from - 1]) != std::u16string_view::npos) --from;
    return NumberBefore(text, from) || from == 0 || !WordyAt(text, from - 1);
}

// A micro sign before its unit, after a number (10 µF, 5µs): a DOS
// console's æ.
bool MicroAt(std::u16string_view text, size_t at)
{
    if ((text[at] != 0xB5 && text[at] != u'μ') || !NumberBefore(text, at)) return false;
    size_t end = at + 1;
    while (end < text.size() && IsAsciiAlpha(text[end])) ++end;
    return IsUnit(text.substr(at + 1, end - at - 1)) && !WordyAt(text, end);
}

// A Greek letter standing for a quantity or a function, apart from words,
// beside an equals sign or a comparison, or before its argument's bracket
// (α = 0.05, x ≤ β, Ω(n log n)): a DOS console's à, ê, é. (Not beside
// other signs: Italian è alone is a word, <file> Φ a link.)
bool VariableAt(std::u16string_view text, size_t at)
{
    if (text[at] < u'Α' || text[at] > u'ω' || WordyAt(text, at + 1) || (at > 0 && WordyAt(text, at - 1)))
        return false;
    // An equals sign or a comparison next to it, or past a blank (none past either end).
    auto comparedAt = [&](int step) {
        size_t near = at + step;
        if (near < text.size() && text[near] == u' ') near += step;
        return near < text.size() && std::u16string_view(u"=≠≤≥≈").find(text[near]) != std::u16string_view::npos;
    };
    return comparedAt(1) || comparedAt(-1) || (at + 1 < text.size() && text[at + 1] == u'(');
}

// A comparison before a number (≥5, ± 0.1); degrees, a fraction or a
// power n after one (25 °C, 90°, #7¾, 2ⁿ): a DOS console's ò, ó, ñ, ø and
// ü when 1252 text is read in it, Windows-1250's ľ.
bool SignOfANumberAt(std::u16string_view text, size_t at)
{
    if (std::u16string_view(u"≤≥±≈≠").find(text[at]) != std::u16string_view::npos)
        return NumberAfter(text, at) && (at == 0 || !WordyAt(text, at - 1));
    if (text[at] == u'°') return NumberBefore(text, at);
    return std::u16string_view(u"¼½¾ⁿ").find(text[at]) != std::u16string_view::npos && DigitAt(text, at - 1) &&
           !WordyAt(text, at + 1);
}

// What people write beside numbers with signs beyond ASCII: a price, a
// currency sign before a number or after it (£5, ¥1000, 10 €), a power or a
// product of units (m², N·m), ohms, the other signs of numbers.
bool PriceOrUnitAt(std::u16string_view text, size_t at)
{
    static constexpr std::u16string_view kCurrencies = u"¢£¤¥₩₪₫€₱₴₹₺₽";
    if (PowerAt(text, at) || UnitProductAt(text, at) || OhmsAt(text, at) || MicroAt(text, at) || VariableAt(text, at) ||
        SignOfANumberAt(text, at))
        return true;
    if (kCurrencies.find(text[at]) == std::u16string_view::npos) return false;
    const bool before = DigitAt(text, at + 1) && (at == 0 || !WordyAt(text, at - 1));
    const bool after = NumberBefore(text, at) && !WordyAt(text, at + 1);
    return before || after;
}

// A repair that changes nothing but prices and units' powers and products,
// into letters (£5, ¥1000 as Windows-1250's Ł5, Ą1000; N·m as a DOS
// console's Núm), unmakes what people write. (Misread text shows more:
// Núm: Índ. in a DOS console is N·m: ╓nd.)
bool ChangesOnlyPricesOrUnits(std::u16string_view text, std::u16string_view repaired)
{
    if (text.size() != repaired.size()) return false;
    bool changed = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == repaired[i]) continue;
        if (!PriceOrUnitAt(text, i)) return false;
        changed = true;
    }
    return changed;
}

// A repair whose letters beyond Latin all stand alone, each a word of one
// letter (French quotes « » read in a DOS code page make Cyrillic о and п
// around Latin words), or all those of a script but Greek and Cyrillic
// (× and a no-break space made plain make Hebrew נ: $(WIDTH) נ$(HEIGHT)
// beside Russian words): misread text of another script makes words of it.
// (Not of a script written without spaces, whose one character between
// Latin words is a word: Ubuntu の CD. Nor Greek, whose letters stand alone
// as signs: π, Ω.)
bool StrandsLetters(std::u16string_view repaired)
{
    auto letter = [&](size_t at) { return at < repaired.size() && Letter(repaired[at]); };
    bool alone = false, inWords = false;
    std::vector<int> scriptsAlone, scriptsInWords;  // by ScriptOf
    for (size_t i = 0; i < repaired.size(); ++i) {
        if (!letter(i) || LatinLetter(repaired[i])) continue;
        if (WrittenWithoutSpaces(repaired[i])) return false;
        const bool inWord = (i > 0 && letter(i - 1)) || letter(i + 1);
        (inWord ? inWords : alone) = true;
        if (const int script = ScriptOf(repaired[i])) (inWord ? scriptsInWords : scriptsAlone).push_back(script);
    }
    auto writesWords = [&](int script) {
        return std::find(scriptsInWords.begin(), scriptsInWords.end(), script) != scriptsInWords.end();
    };
    return (alone && !inWords) || !std::all_of(scriptsAlone.begin(), scriptsAlone.end(), writesWords);
}

// A word beyond Latin whose case goes up from a small letter to a capital
// twice or more, once in every few letters (уГХуВбуВдуГл, СбУлТуб: Japanese or
// Korean that lost bytes, read in a DOS code page). People write a capital
// amid a word now and then (кВт), and words run together go up once a word
// (ПрезентацияБетНөмірі).
bool ShiftsCaseInWord(std::u16string_view text)
{
    using plausibility::CaseState;
    constexpr size_t kLettersAShift = 5;  // at the most
    size_t letters = 0, shifts = 0;  // of the word so far
    auto shifting = [&] { return shifts >= 2 && shifts * kLettersAShift >= letters; };
    for (size_t i = 0; i < text.size(); ++i) {
        if (!Letter(text[i])) {
            if (shifting()) return true;
            letters = shifts = 0;
            continue;
        }
        ++letters;
        shifts += i > 0 && !LatinLetter(text[i]) && !LatinLetter(text[i - 1]) && CaseState(text[i]) == 2 &&
                  CaseState(text[i - 1]) == 1;
    }
    return shifting();
}

// A repair holding a word of letters of two such scripts (ᡮન): no one
// writes so, and misread bytes read as UTF-8 fall on any script.
bool MixesScripts(std::u16string_view repaired)
{
    int script = 0;
    for (const char16_t c : repaired) {
        const int own = ScriptOf(c);
        if (own && script && own != script) return true;
        if (own || !Letter(c)) script = own;
    }
    return false;
}

// A Latin word with a Cyrillic or Greek letter amid it (Latvieрu,
// Slovenиina: a Baltic or Slovak letter taken for a byte of Windows-1251).
// (Not at a word's edge, where words run together, nor amid a word of more
// Cyrillic letters than Latin ones: Kazakh and Ukrainian are now and then
// typed with a Latin i.)
bool ForeignLetterInLatinWord(std::u16string_view text)
{
    auto cyrillicOrGreek = [](char16_t c) { return (c >= 0x370 && c <= 0x52F) || (c >= 0x1F00 && c <= 0x1FFF); };
    size_t latin = 0, other = 0;
    bool amid = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || !Letter(text[i])) {
            if (amid && latin > other) return true;
            latin = other = 0;
            amid = false;
            continue;
        }
        latin += LatinLetter(text[i]);
        other += cyrillicOrGreek(text[i]);
        amid |= cyrillicOrGreek(text[i]) && i > 0 && LatinLetter(text[i - 1]) && i + 1 < text.size() &&
                LatinLetter(text[i + 1]);
    }
    return false;
}

// A word beyond Latin of a small letter and three capitals or more
// (вЯМЗБТУЛЙ): KOI8-R and Windows-1251 each take the other's capitals for
// small letters, and a right word read across them comes out so.
bool InvertsCaseInWord(std::u16string_view text)
{
    using plausibility::CaseState;
    constexpr size_t kCapitals = 3;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool starts = (i == 0 || !Letter(text[i - 1])) && !LatinLetter(text[i]) && CaseState(text[i]) == 1;
        if (!starts) continue;
        size_t capitals = 0;
        while (i + 1 + capitals < text.size() && CaseState(text[i + 1 + capitals]) == 2) ++capitals;
        if (capitals >= kCapitals && !(i + 1 + capitals < text.size() && Letter(text[i + 1 + capitals]))) return true;
    }
    return false;
}

// A word of capitals ending in a small letter beyond ASCII (CAFə from
// CAFÉ™: a capital and a sign taken for one letter's UTF-8; ΑΙΝΣΪΡά, a
// letter list read as Greek). (Not Cyrillic capitals, whose words take
// their endings after an abbreviation: Serbian writes ДАТОТЕКу and ИПв6.)
bool SmallLetterEndsCapitals(std::u16string_view text)
{
    using plausibility::CaseState;
    constexpr size_t kCapitals = 2;
    auto cyrillic = [](char16_t c) { return c >= 0x400 && c <= 0x52F; };
    size_t capitals = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool ends = i + 1 == text.size() || !Letter(text[i + 1]);
        if (capitals >= kCapitals && text[i] >= 0x80 && CaseState(text[i]) == 1 && ends) return true;
        capitals = !cyrillic(text[i]) && CaseState(text[i]) == 2 ? capitals + 1 : 0;
    }
    return false;
}

// Whether a list holds half the letters beyond ASCII that some language
// writes at least, and no letter it does not (German's äöü of its ä ö ü ß
// á é; not Occitan's áàéò of ten, which is a misread байт).
bool ListsALanguagesLetters(std::u16string_view list)
{
    using plausibility::Symbol;
    const plausibility::Model& model = plausibility::ShippedModel();
    std::vector<Symbol> listed;  // each letter once, whatever its case
    for (const char16_t c : list)
        if (std::find(listed.begin(), listed.end(), model.SymbolOf(c)) == listed.end())
            listed.push_back(model.SymbolOf(c));
    auto beyondAscii = [](Symbol s) { return !plausibility::IsAsciiLetter(s); };
    for (size_t l = 0; l < model.languages.size(); ++l) {
        const std::vector<Symbol>& own = model.languages[l].letters;
        auto writes = [&](Symbol s) { return model.Writes(l, s); };
        const auto ownBeyondAscii = static_cast<size_t>(std::count_if(own.begin(), own.end(), beyondAscii));
        if (std::all_of(listed.begin(), listed.end(), writes) && 2 * listed.size() >= ownBeyondAscii) return true;
    }
    return false;
}

// The letter of ASCII a Latin letter of Latin-1 or Latin Extended-A is
// written on, in small (ä, Å, ł: a, a, l); 0 for any other character.
char16_t LatinBase(char16_t c)
{
    static constexpr std::u16string_view kLatin1 = u"aaaaaaaceeeeiiiidnooooo-ouuuuyts"  // - for × and ÷
                                                   u"aaaaaaaceeeeiiiidnooooo-ouuuuyty";
    static constexpr std::u16string_view kExtendedA = u"aaaaaaccccccccddddeeeeeeeeeegggg"
                                                      u"gggghhhhiiiiiiiiiiiijjkkklllllll"
                                                      u"lllnnnnnnnnnoooooooorrrrrrssssss"
                                                      u"ssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
    if (c >= 0xC0 && c <= 0xFF) return kLatin1[c - 0xC0] == u'-' ? 0 : kLatin1[c - 0xC0];
    if (c >= 0x100 && c <= 0x17F) return kExtendedA[c - 0x100];
    return 0;
}

// A letter's place in the alphabets' order: its base's, but ß's after z, where
// German lists put it (äöüß).
char16_t AlphabeticalKey(char16_t c)
{
    return c == u'ß' || c == u'ẞ' ? u'z' + 1 : LatinBase(c);
}

// Letters in the order of the alphabet they are written on (äöüß, åäö,
// ąćęłńóśźż), as a list gives them and a misread word seldom does.
bool InAlphabetsOrder(std::u16string_view letters)
{
    for (size_t i = 0; i < letters.size(); ++i)
        if (!AlphabeticalKey(letters[i]) || (i > 0 && AlphabeticalKey(letters[i]) < AlphabeticalKey(letters[i - 1])))
            return false;
    return true;
}

// Five vowels or more, each on another one in the order a e i o u y, each
// with its mark (àéîõü): a list of marks, which no word of any script
// misread makes (бить, áèòü, has four).
bool EachVowelMarked(std::u16string_view letters)
{
    constexpr size_t kVowels = 5;
    static constexpr std::u16string_view kOrder = u"aeiouy";
    if (letters.size() < kVowels) return false;
    size_t last = 0;
    for (size_t i = 0; i < letters.size(); ++i) {
        const size_t place = kOrder.find(LatinBase(letters[i]));
        if (place == std::u16string_view::npos || (i > 0 && place <= last)) return false;
        last = place;
    }
    return true;
}

// A list of letters, most of its items one letter beyond ASCII each, or a
// few Latin ones run together in the alphabet's order, a good part of one
// language's (äöü ÄÖÜ ß, åäö), and each letter once (ά έ ή ί ό ύ ώ; Nè, ò, à,
// ù): its words say nothing of its language, and a code page read as
// another one letter for one makes a list of another as readily (Ü İ Ş ß,
// дць). (Items are what blanks part, less the punctuation around them:
// misread words fall apart at signs, not at blanks. A sentence says its à
// or é more than once; a misread word's Latin letters are seldom all one
// language's nor in order (òèïó, типу); words of other scripts, misread or
// not, are all letters beyond ASCII.)
bool ListsLetters(std::u16string_view text)
{
    constexpr size_t kLetters = 3;
    auto punctuation = [](char16_t c) { return c < 0x80 && !IsAsciiAlpha(c) && !IsAsciiDigit(c); };
    auto listed = [](char16_t c) { return c >= 0x80 && Letter(c); };
    std::u16string letters;  // every letter listed
    size_t items = 0, inWords = 0;
    bool runTogether = false;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == u' ') {
            ++i;
            continue;
        }
        size_t end = text.find(u' ', i);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view item = text.substr(i, end - i);
        i = end;
        while (!item.empty() && punctuation(item.front())) item.remove_prefix(1);
        while (!item.empty() && punctuation(item.back())) item.remove_suffix(1);
        if (std::none_of(item.begin(), item.end(), [](char16_t c) { return c >= 0x80; })) continue;
        if (std::none_of(item.begin(), item.end(), [](char16_t c) { return Letter(c); })) continue;  // a sign
        if (!std::all_of(item.begin(), item.end(), listed)) {
            ++inWords;
            continue;
        }
        if (item.size() > 1 && !InAlphabetsOrder(item)) return false;
        for (const char16_t c : item) {
            if (letters.find(c) != std::u16string::npos) return false;
            letters += c;
        }
        ++items;
        runTogether |= item.size() > 1 && !EachVowelMarked(item);
    }
    return letters.size() >= kLetters && items > inWords && (!runTogether || ListsALanguagesLetters(letters));
}

// Three signs or more alike in a row made letters (★★★★☆ to БЪБЪБЪБЪБЩ):
// ratings and bars are written so. (Not box drawing: DOS code pages show
// letters so, РРРР as ╨╨╨╨.)
bool MakesLettersOfARun(std::u16string_view text, std::u16string_view repaired)
{
    constexpr size_t kRun = 3;
    auto sign = [](char16_t c) { return c >= 0x25A0 && !Letter(c); };
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        run = sign(text[i]) && i > 0 && text[i] == text[i - 1] ? run + 1 : 1;
        if (run == kRun && repaired.find(text[i]) == std::u16string_view::npos) return true;
    }
    return false;
}

// The line that a box drawing reaches out with to its right, or to its
// left: 1 light, 2 heavy, 3 double; 0 none.
int BoxArm(char16_t c, bool right)
{
    static constexpr std::u16string_view kLight[2] = {u"─┐┘┤┬┴┼╮╯╖╜╢╥╨╫", u"─┌└├┬┴┼╭╰╓╙╟╥╨╫"};
    static constexpr std::u16string_view kHeavy[2] = {u"━┓┛┫┳┻╋", u"━┏┗┣┳┻╋"};
    static constexpr std::u16string_view kDouble[2] = {u"═╗╝╣╦╩╬╕╛╡╤╧╪", u"═╔╚╠╦╩╬╒╘╞╤╧╪"};
    if (kLight[right].find(c) != std::u16string_view::npos) return 1;
    if (kHeavy[right].find(c) != std::u16string_view::npos) return 2;
    if (kDouble[right].find(c) != std::u16string_view::npos) return 3;
    return 0;
}

// A drawing: a tree or a table as a terminal shows it (├── src, ╔══╗):
// box drawings that touch no letter, a line of two or more, and side by
// side each joining the next, which a DOS code page would make capitals of
// (ГДД src). Misread capitals and letters (MÄÄRÄ as M──R─) fall beside
// letters, and seldom all join.
bool DrawsBoxes(std::u16string_view text)
{
    auto box = [](char16_t c) { return c >= 0x2500 && c <= 0x257F; };
    bool line = false;
    for (size_t i = 1; i < text.size(); ++i) {
        const char16_t before = text[i - 1], here = text[i];
        if ((box(before) && Letter(here)) || (Letter(before) && box(here))) return false;
        if (!box(before) || !box(here)) continue;
        const int arm = BoxArm(before, true);
        if (arm != BoxArm(here, false)) return false;
        line |= arm != 0 && before == here;
    }
    return line;
}

// Hebrew final letters with a letter after them in their words (דףׁתֽףָנַ):
// Hebrew writes ך ם ן ף ץ at a word's end alone, and a misreading into
// Hebrew that puts them amid words made no Hebrew. (One may be a typing
// slip: להתקיןו.)
bool FinalLettersAmidWords(std::u16string_view text)
{
    static constexpr std::u16string_view kFinals = u"ךםןףץ";
    size_t amid = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (kFinals.find(text[i]) == std::u16string_view::npos) continue;
        // Past its points, not past a maqaf (אַלף־בית), which is punctuation.
        size_t next = i + 1;
        while (next < text.size() && IsMark(text[next])) ++next;
        amid += next < text.size() && text[next] >= 0x5D0 && text[next] <= 0x5EA;
    }
    return amid >= 2;
}

// Japanese written in half-width katakana alone (ｱｲｳｴｵ, ﾃｽﾄ: receipts,
// banks, old systems), which Shift-JIS gives for the capitals of a
// Cyrillic code page: text of capitals alone is seldom misread so.
bool HalfWidthKatakanaAlone(std::u16string_view text)
{
    bool kana = false;
    for (const char16_t c : text) {
        if (c < 0x80) continue;
        if (c < 0xFF61 || c > 0xFF9F) return false;
        kana = true;
    }
    return kana;
}

// Whether a repair changes only letters, a few in a word: at most two, and
// at most one more than it keeps (en Úchec, en échec; Ó, à; ÚtÚ, été);
// and a letter of another script made Latin only inside a Latin word
// (rйpertoire, répertoire; a Russian и among English words is no Italian è).
bool ChangesFewLetters(std::u16string_view text, std::u16string_view repaired)
{
    if (text.size() != repaired.size()) return false;
    for (size_t i = 0; i < repaired.size();) {
        if (!Letter(repaired[i])) {
            if (text[i] != repaired[i]) return false;
            ++i;
            continue;
        }
        size_t changed = 0, kept = 0;
        bool crossed = false, latinKept = false;
        for (; i < repaired.size() && Letter(repaired[i]); ++i) {
            if (text[i] == repaired[i]) {
                ++kept;
                latinKept |= LatinLetter(text[i]);
                continue;
            }
            crossed |= Letter(text[i]) && LatinLetter(text[i]) != LatinLetter(repaired[i]);
            ++changed;
        }
        if (changed > 2 || changed > kept + 1 || (crossed && !latinKept)) return false;
    }
    return true;
}

// A sign standing inside a word, between two letters (Daten³bergabe,
// Gr÷▀e, DOS code pages' signs for Western letters): misreadings put them
// there, writers do not. (Not the general punctuation: an ellipsis or a
// bullet may join two words.)
bool SignInWord(std::u16string_view text)
{
    auto dosSign = [](char16_t c) {
        switch (c) {
        case 0xF7: case 0x207F: case 0x2219: case 0x221A: case 0x221E: case 0x2229: case 0x2248: case 0x2261:
        case 0x2264: case 0x2265: case 0x2320: case 0x2321: case 0x25A0:
            return true;
        }
        return false;
    };
    // Misread text's signs but 1252's punctuation (€ … • ™ and the like).
    auto sign = [&](char16_t c) { return ((c <= 0xBF || c >= 0x2500) && MisreadSign(c)) || dosSign(c); };
    for (size_t i = 1; i + 1 < text.size(); ++i)
        if (sign(text[i]) && Letter(text[i - 1]) && Letter(text[i + 1])) return true;
    return false;
}

// A sign a DOS code page gives for a Western letter, touching a word of
// ASCII letters at one end (┐Quiere for ¿Quiere, acept≤ and acept¾ for aceptó): box
// drawings and blocks, and signs of mathematics, which writers set apart
// from words; or a superscript before a word's first small letter
// (³bergeben for übergeben), where a unit's comes after one (m³).
bool SignAtWordEdge(std::u16string_view text)
{
    auto apart = [](char16_t c) {
        switch (c) {
        case 0xA6: case 0xB6: case 0xBE: case 0xF7: case 0x2017: case 0x2248: case 0x2261: case 0x2264: case 0x2265:
            return true;
        }
        return c >= 0x2500 && c <= 0x25A0;
    };
    auto superscript = [](char16_t c) { return c == 0xB9 || c == 0xB2 || c == 0xB3 || c == 0x207F; };
    // (The letter it touches is ASCII: misread UTF-8 puts signs beside its
    // own letters, Â¾, whatever its text.)
    auto ascii = [&](size_t at) { return text[at] < 0x80 && Letter(text[at]); };
    auto wordy = [&](size_t at) { return Letter(text[at]) || IsAsciiDigit(text[at]); };
    for (size_t i = 0; i < text.size(); ++i) {
        const bool isApart = apart(text[i]), isSuperscript = superscript(text[i]);
        if (!isApart && !isSuperscript) continue;
        const bool letterBefore = i > 0 && ascii(i - 1);
        const bool letterAfter = i + 1 < text.size() && ascii(i + 1);
        if (isApart && (letterBefore || letterAfter)) return true;
        if (isSuperscript && (i == 0 || !wordy(i - 1)) && letterAfter && plausibility::CaseState(text[i + 1]) == 1)
            return true;
    }
    return false;
}

// A DOS console's á where Windows-1252 text had a no-break space, as French
// sets one inside « » and before : ; ! ? (½áxá╗, Erreur interneá: x): after
// ½ or before ╗, or ending a word before such a sign where no language
// knows the word so (Spanish and Portuguese ones do: está: Olá!).
bool NoBreakSpaceInDos(std::u16string_view text)
{
    const plausibility::Model& model = plausibility::ShippedModel();
    auto knownSomewhere = [&](std::u16string_view word) {
        return std::any_of(model.languages.begin(), model.languages.end(),
                           [&](const plausibility::Language& language) { return model.Knows(language, word); });
    };
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] != u'á') continue;
        const char16_t after = i + 1 < text.size() ? text[i + 1] : u' ';
        if (text[i - 1] == u'½' || after == u'╗') return true;
        if (!Letter(text[i - 1]) || std::u16string_view(u":;!?").find(after) == std::u16string_view::npos) continue;
        size_t from = i;
        while (from > 0 && Letter(text[from - 1])) --from;
        if (!knownSomewhere(text.substr(from, i + 1 - from))) return true;
    }
    return false;
}

// A capital beyond ASCII between two small letters (dÆerreur, rÚpertoire:
// a DOS console's letters for ’ and é): names run so in ASCII alone.
bool CapitalInWord(std::u16string_view text)
{
    using plausibility::CaseState;
    for (size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] >= 0x80 && CaseState(text[i]) == 2 && CaseState(text[i - 1]) == 1 && CaseState(text[i + 1]) == 1)
            return true;
    return false;
}

// Whether a text costs fewer bits than another as people write.
bool ReadsBetter(std::u16string_view text, std::u16string_view other)
{
    const plausibility::Model& model = plausibility::ShippedModel();
    return model.Cost(text) < model.Cost(other);
}

}  // namespace

// A letter or two misread in a word make a word a language knows of one
// it does not (en Úchec, en échec): that says more than the letters' bits
// alone.
bool MakesKnownWords(std::u16string_view text, std::u16string_view repaired)
{
    // A word or two alone may be any word (Ver…, Verà, Verą).
    if (text.size() < kShortUnits || !ChangesFewLetters(text, repaired)) return false;
    const plausibility::Model& model = plausibility::ShippedModel();
    // Each word changed: some language knows it, and not what stood there.
    auto madeKnown = [&](std::u16string_view word, std::u16string_view was) {
        return std::any_of(model.languages.begin(), model.languages.end(), [&](const plausibility::Language& language) {
            return model.Knows(language, word) && !model.Knows(language, was);
        });
    };
    size_t changed = 0;
    for (size_t i = 0; i < repaired.size();) {
        if (!Letter(repaired[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        for (; i < repaired.size() && Letter(repaired[i]); ++i) {}
        const std::u16string_view word = repaired.substr(start, i - start), was = text.substr(start, i - start);
        if (word == was) continue;
        if (!madeKnown(word, was)) return false;
        ++changed;
    }
    return changed > 0;
}

// Whether a repair's letters make words of some language at all, as nearly
// every right repair's do (eval/evaluate measures them): a repair into
// letters strung at random is none, however bad the text it would replace.
bool ReadsAsWords(const Candidate& repair)
{
    const std::u16string_view text = repair.text;
    const plausibility::Model& model = plausibility::ShippedModel();
    size_t letters = 0;
    plausibility::ForEachCodePoint(text, [&](char32_t c) { letters += Letter(c); });
    const plausibility::Language* language = nullptr;
    WordRoom room;
    double cost = model.LettersCost(text, language, room.Words(), plausibility::kNoCeiling);
    // Digits and punctuation between the words (a price, a telephone
    // number) are every repair's alike, and no letters.
    const bool asciiOwn = !repair.inPlaces && repair.lost == 0;
    if (language && asciiOwn) cost -= model.BetweenWordsCost(text, *language);
    const double most = std::max(kMostBitsALetter, language ? language->usual / 8.0 : 0);
    return cost <= most * static_cast<double>(std::max<size_t>(letters, 4));
}

bool PlausibleRepair(std::u16string_view text, const Candidate& best)
{
    const std::u16string_view repaired = best.text;
    return ReadsAsWords(best) && CouldBeMisread(text) && !LooksStillMisread(repaired, text, best.spacesTaken) &&
           !BringsRareLetter(text, repaired) && !ChangesOnlyPricesOrUnits(text, repaired) &&
           !StrandsLetters(repaired) && !MixesScripts(repaired) &&
           !MakesLettersOfARun(text, repaired) && !DrawsBoxes(text) && !HalfWidthKatakanaAlone(text) &&
           !(ListsLetters(text) && repaired.size() == text.size()) &&
           (!FinalLettersAmidWords(repaired) || FinalLettersAmidWords(text)) &&
           (!ShiftsCaseInWord(repaired) || ShiftsCaseInWord(text)) &&
           (!InvertsCaseInWord(repaired) || InvertsCaseInWord(text)) &&
           (!SmallLetterEndsCapitals(repaired) || SmallLetterEndsCapitals(text)) &&
           (!ForeignLetterInLatinWord(repaired) || ForeignLetterInLatinWord(text));
}

const Judgement kJudgement = {{24, 12, 6, 4, 4}, {15, 12, 10, 14, 10}, 4, 6, 10};
const Judgement kUnaskedJudgement = {{40, 40, 24, 20, 16}, {40, 40, 40, 28, 16}, 4, 40, 40, true};

Evidence EvidenceOf(std::u16string_view text)
{
    const auto high = std::count_if(text.begin(), text.end(), [](char16_t c) { return c >= 0x80; });
    int tier = high < 2 ? kOneCharacter : high < 5 ? kFewCharacters : high < 10 ? kSomeCharacters : kManyCharacters;
    // A C1 control is never written, nor a sign or a capital beyond ASCII
    // inside a word, nor Â or Ã alone before a sign, nor â before € or „
    // (в before Ђ or „): one says the text was misread as surely as several
    // letters would.
    if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80 && c <= 0x9F; }) || SignInWord(text) ||
        SignAtWordEdge(text) || CapitalInWord(text) || LoneWesternUtf8(text) || PunctuationUtf8Misread(text) ||
        NoBreakSpaceInDos(text))
        tier = kManyCharacters;
    // A short text says less about itself: as much as one with fewer, and
    // with fewer than five, as little as a text can. (One character among
    // twenty or more says more: the words around it tell its language.)
    if (text.size() < kShortUnits) return static_cast<Evidence>(tier <= kFewCharacters ? kScant : tier - 1);
    return static_cast<Evidence>(tier);
}

Ranking RankRepairs(std::u16string_view whole, const Judgement& judgement)
{
    Ranking ranking;
    ranking.judged = SampleOf(whole);
    const std::u16string_view text = ranking.judged;
    const plausibility::Model& model = plausibility::ShippedModel();
    WordRoom room;  // the candidates share most of their words, with the text too
    plausibility::WordCosts& words = room.Words();
    const plausibility::Language* language = nullptr;
    ranking.cost = model.ClassesCost(text) + model.LettersCost(text, language, words, plausibility::kNoCeiling);
    const Evidence evidence = EvidenceOf(text);
    Costing costing{words, ranking.cost};
    ranking.candidates = OneLayer(costing, text, {}, 0);
    SortByCost(ranking.candidates);

    // Text misread twice: a second misreading undone under the first ones,
    // tried under every UTF-8 one (text misread twice is ugly after the
    // first repair alone), and for UTF-8 inside (UTF-8 read as
    // Windows-1251, saved, then read as Latin-1) under the most plausible
    // others: the ways text is misread twice nearly always. (Not under a
    // hopeless one: a step towards no repair.)
    static constexpr int32_t kUtf8[] = {65001};
    std::vector<Candidate> seconds;
    for (size_t i = 0; i < ranking.candidates.size() && ranking.candidates[i].cost != kHopeless; ++i) {
        const Candidate& first = ranking.candidates[i];
        const bool utf8 = first.layers[0].real == 65001;
        if (i >= kSecondLayerFrom && !utf8) continue;
        // A first repair that reads as people write it was misread once.
        if (!CouldBeMisread(first.text)) continue;
        for (Candidate& second : OneLayer(costing, first.text, first.layers, first.evidence, utf8 ? RealCodePages() : kUtf8))
            seconds.push_back(std::move(second));
    }
    // And UTF-8 three times (ÃƒÂ©, what passed through one program more),
    // under the repairs of UTF-8 twice that still could be misread.
    const size_t twice = seconds.size();
    for (size_t i = 0; i < twice; ++i) {
        const Candidate& second = seconds[i];
        const bool utf8Twice = second.layers[0].real == 65001 && second.layers[1].real == 65001;
        if (second.cost == kHopeless || !utf8Twice || !CouldBeMisread(second.text)) continue;
        for (Candidate& third : OneLayer(costing, second.text, second.layers, second.evidence, kUtf8))
            seconds.push_back(std::move(third));
    }
    // (A first misreading undone never gives the text back; a second may.)
    std::erase_if(seconds, [&](const Candidate& c) { return SameText(c.text, text); });
    std::move(seconds.begin(), seconds.end(), std::back_inserter(ranking.candidates));
    // The hopeless stay until now, for the naming of texts they give too;
    // repairs far worse than the best, or than the text as it stands, are none.
    SortByCost(ranking.candidates);
    DropSameTexts(ranking.candidates);
    std::erase_if(ranking.candidates, [&](const Candidate& c) { return c.cost > costing.best + kWithin; });
    SortByCost(ranking.candidates);
    DropCaseVariants(ranking.candidates);
    SortByCost(ranking.candidates);

    const double minGain = judgement.gain[evidence];
    const double minLead = judgement.lead[evidence];
    const double gain = ranking.candidates.empty() ? 0 : ranking.cost - ranking.candidates[0].cost;
    const double lead = ranking.candidates.size() < 2 ? minLead : ranking.candidates[1].cost - ranking.candidates[0].cost;
    const bool clear = gain >= minGain && lead >= minLead;
    const bool known = !clear && gain >= judgement.knownGain && lead >= judgement.knownLead &&
                       MakesKnownWords(text, ranking.candidates[0].text);
    // Text that costs more a character than nearly all text as people write
    // it does not look right, whether or not a repair was found: when some
    // misreading could have made it, or when it costs more than all but a
    // few texts in a thousand (an ideograph costs as much as several
    // letters: a short Chinese sentence may cost more than most).
    const double perCharacter = text.empty() ? 0 : ranking.cost / static_cast<double>(text.size());
    const bool unnatural = perCharacter > (ranking.candidates.empty() ? kSurelyUnnatural : kUnnatural);
    if ((clear || known) && PlausibleRepair(text, ranking.candidates[0]))
        ranking.verdict = Verdict::Repaired;
    else if (gain >= judgement.doubt || unnatural)
        ranking.verdict = Verdict::NotSure;
    else
        ranking.verdict = Verdict::LooksRight;
    return ranking;
}

namespace {

// Lines misread in places, read again, or beyond the part judged may be
// lines misread in other ways (UTF-8 read as 1252 above UTF-8 read as
// 1251): the lines judged each by itself, where that reads better. Unasked,
// a repair that leaves lines the key would repair is none.
AutoRepair WholeOrLines(std::u16string_view text, Asking asking, const Ranking& ranking, AutoRepair whole)
{
    const Candidate& best = ranking.candidates.front();
    const bool sampled = ranking.judged.size() != text.size();
    if (!(best.inPlaces || best.layers.size() > 1 || sampled) || text.size() > kMostPartsUnits ||
        text.find(u'\n') == std::u16string_view::npos)
        return whole;
    const Judgement& judgement = asking == Asking::Asked ? kJudgement : kUnaskedJudgement;
    std::optional<AutoRepair> lines = RepairEachPart(text, judgement, ranking);
    if (lines && ReadsBetter(lines->text, whole.text)) return std::move(*lines);
    if (asking == Asking::Unasked)
        if (std::optional<AutoRepair> asked = RepairEachPart(text, kJudgement, ranking))
            if (ReadsBetter(asked->text, whole.text)) return {Verdict::NotSure, {}, {}};
    return whole;
}

}  // namespace

AutoRepair RepairAutomatically(std::u16string_view text, Asking asking)
{
    const Judgement& judgement = asking == Asking::Asked ? kJudgement : kUnaskedJudgement;
    const Ranking ranking = RankRepairs(text, judgement);
    if (ranking.verdict == Verdict::Repaired)
        if (std::optional<AutoRepair> whole = UndoWhole(text, ranking))
            return WholeOrLines(text, asking, ranking, std::move(*whole));
    if (std::optional<AutoRepair> parts = RepairParts(text, judgement, ranking)) return std::move(*parts);
    return {ranking.verdict == Verdict::Repaired ? Verdict::NotSure : ranking.verdict, {}, {}};
}

namespace {

// UTF-8 read in a single-byte code page undone with the damage of the way:
// its plain spaces in sequences taken for a no-break space's byte, unless
// it lost bytes that it did not show as U+FFFD; else a byte dropped there.
std::optional<AutoRepair> UndoLoosely(std::u16string_view text, const Misreading& misreading)
{
    for (const auto spaces : {utf8::SpaceInSequence::NoBreakSpace, utf8::SpaceInSequence::AfterDroppedByte}) {
        std::optional<Undone> undone = UnmisreadLoosely(text, misreading, spaces);
        if (!undone) continue;
        if (spaces == utf8::SpaceInSequence::NoBreakSpace && !SpacesMayBeNoBreak(undone->damage)) continue;
        const size_t unknown = TellLost(undone->text, undone->lostMayBe, undone->lostMayAlsoBe);
        return AutoRepair{Verdict::Repaired, {misreading}, std::move(undone->text), unknown};
    }
    return std::nullopt;
}

}  // namespace

std::optional<AutoRepair> UndoWhole(std::u16string_view text, const Ranking& ranking)
{
    if (ranking.candidates.empty()) return std::nullopt;
    const Candidate& best = ranking.candidates.front();
    if (best.loosely) {
        std::optional<Undone> undone = UnmisreadLoosely(text, best.layers.front(), *best.loosely);
        if (!undone) return std::nullopt;
        const size_t unknown = TellLost(undone->text, undone->lostMayBe, undone->lostMayAlsoBe);
        return AutoRepair{Verdict::Repaired, best.layers, std::move(undone->text), unknown};
    }
    if (text == ranking.judged) return AutoRepair{Verdict::Repaired, best.layers, best.text, best.lost};
    if (best.inPlaces) {
        std::optional<UndoneInPlaces> undone = UnmisreadInPlaces(text, best.layers.front());
        if (!undone) return std::nullopt;
        return AutoRepair{Verdict::Repaired, best.layers, std::move(undone->text)};
    }
    if (std::optional<std::u16string> repaired = UndoLayers(text, best.layers))
        return AutoRepair{Verdict::Repaired, best.layers, std::move(*repaired)};
    // The part may lack the characters in which code pages read as differ
    // (Latin-1 and Windows-1252 in the quotes and dashes of 1251 text): each
    // layer read as another, where the part is repaired all the same.
    std::vector<Layers> alike;
    for (size_t i = 0; i < best.layers.size(); ++i) {
        for (const int32_t readAs : ReadAsCodePages()) {
            Layers layers = best.layers;
            layers[i].readAs = readAs;
            if (readAs != best.layers[i].readAs && readAs != layers[i].real &&
                UndoLayers(ranking.judged, layers) == best.text)
                alike.push_back(std::move(layers));
        }
    }
    std::stable_sort(alike.begin(), alike.end(),
                     [](const Layers& a, const Layers& b) { return PriorCost(a) < PriorCost(b); });
    for (const Layers& layers : alike)
        if (std::optional<std::u16string> repaired = UndoLayers(text, layers))
            return AutoRepair{Verdict::Repaired, layers, std::move(*repaired)};
    // Bytes lost, or no-break spaces made plain, beyond the part: the whole
    // undone loosely, as DamagedUtf8 would read it.
    if (best.layers.size() == 1 && best.layers.front().real == 65001)
        if (std::optional<AutoRepair> loosely = UndoLoosely(text, best.layers.front())) return loosely;
    // A character beyond the part that the misreading does not give (one no
    // code page gives, a word of another text): the rest undone in place.
    if (best.layers.size() == 1)
        if (std::optional<UndoneInPlaces> undone = UnmisreadInPlaces(text, best.layers.front()))
            return AutoRepair{Verdict::Repaired, best.layers, std::move(undone->text)};
    return std::nullopt;
}

std::optional<std::u16string> UndoLayers(std::u16string_view text, const Layers& layers)
{
    if (layers.empty()) return std::u16string(text);
    std::optional<std::u16string> current;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        current = Unmisread(current ? std::u16string_view(*current) : text, *layer);
        if (!current) return std::nullopt;
    }
    return current;
}

std::string Describe(const Layers& layers)
{
    auto one = [](const Misreading& m) { return CodePageName(m.real) + " read as " + CodePageName(m.readAs); };
    if (layers.empty()) return {};
    const bool alike = std::all_of(layers.begin(), layers.end(), [&](const Misreading& m) { return m == layers[0]; });
    if (alike && layers.size() == 2) return one(layers[0]) + ", twice";
    if (alike && layers.size() == 3) return one(layers[0]) + ", three times";
    std::string text = one(layers[0]);
    for (size_t i = 1; i < layers.size(); ++i) text += ", then " + one(layers[i]);
    return text;
}
