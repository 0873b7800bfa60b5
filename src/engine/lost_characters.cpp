#include "lost_characters.h"

#include "letter_contexts.h"
#include "plausibility.h"
#include "scripts.h"
#include "unicode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// How many bits a lost character's likeliest must make its words cost less
// than the next likeliest, to be told. (Tuned by eval/evaluate: at 16 and 18
// some words told a wrong letter; at 20, one text of two words.)
constexpr double kToldBits = 20;
// The words either side a lost character's word is costed with, to be told:
// they hold the text to one language, where a word alone may read best in
// another.
constexpr int kToldWords = 2;
// How many bits the letters around a lost character must put its likeliest
// before the next likeliest, and how often it must have stood between the
// same two letters, to be told by them. (Tuned by eval/evaluate: at 12 bits
// and 3 times, 15 more texts of 20 characters or more came out wrong on the
// measure side; at 16 and 5, one, in its three forms of damage.)
constexpr double kContextBits = 16;
constexpr uint32_t kContextSeen = 5;
// A text shorter than this says too little of its language to tell letters
// by the company they keep there.
constexpr size_t kContextUnits = 20;
// Telling costs each lost character's words a few times over: a text that
// lost more keeps them marked, and its repair its bounded cost.
constexpr size_t kMostTold = 256;
// And the stretch either side costed with it, however long its words: a
// script written without spaces is one word from end to end.
constexpr size_t kMostAround = 64;

constexpr char16_t kUnknown = u'\uFFFD';

constexpr int kCommonSigns = 7;  // ScriptKey's for the signs every script uses

// A character's script, as far as a lost one is told by it: Latin,
// Greek, Cyrillic, the ideographs, kana, Hangul, the signs every script
// uses (quotes, joiners), or one of the table's (its place plus 8); 0 for
// any other, and a code point Unicode leaves unused.
int ScriptKey(char16_t c)
{
    if (c < 0x250 || (c >= 0x1E00 && c <= 0x1EFF)) return IsAsciiAlpha(c) || c >= 0xC0 ? 1 : 0;
    if ((c >= 0x370 && c <= 0x3FF) || (c >= 0x1F00 && c <= 0x1FFF)) return 2;
    if (c >= 0x400 && c <= 0x52F) return 3;
    if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) return 4;
    if (c >= 0x3040 && c <= 0x30FF) return 5;
    if (c >= 0xAC00 && c <= 0xD7AF) return 6;
    if (c >= 0x2000 && c <= 0x206F) return kCommonSigns;
    const ScriptRun* run = ScriptRunOf(c);
    return run ? run->script + 8 : 0;
}

// Of each script (by ScriptKey), whether a text holds characters of it, and
// whether marks.
struct Scripts {
    std::vector<bool> held, marked;
};

Scripts ScriptsOf(std::u16string_view text)
{
    Scripts scripts{std::vector<bool>(ScriptNames().size() + 8), std::vector<bool>(ScriptNames().size() + 8)};
    for (const char16_t c : text) {
        if (c < 0x80) {
            if (IsAsciiAlpha(c)) scripts.held[1] = true;
            continue;
        }
        const int key = ScriptKey(c);
        scripts.held[key] = true;
        if (IsMark(c)) scripts.marked[key] = true;
    }
    scripts.held[0] = false, scripts.held[kCommonSigns] = true;
    return scripts;
}

// Of the characters a lost one may have been, those of the text's scripts:
// Ethiopic ፊ's bytes with its middle one dropped may make Buhid or
// Cherokee, which an Amharic text does not hold.
std::u16string OfScripts(std::u16string_view mayBe, const std::vector<bool>& scripts)
{
    std::u16string kept;
    for (const char16_t c : mayBe)
        if (scripts[ScriptKey(c)]) kept += c;
    return kept;
}

struct Choice {
    char16_t likeliest = u'\uFFFD';
    double lead = 0;      // bits its word costs less than with the next likeliest
    bool inWord = false;  // a letter stands beside it: it has a word to tell it
    const plausibility::Language* language = nullptr;  // its words read best in, with the likeliest
};

// Of the characters the one at `at` may have been, the one that makes its
// word (with a neighbour beyond it, and `words` more words either side) cost
// the least; left in its place.
Choice Choose(std::u16string& text, size_t at, std::u16string_view mayBe, int words)
{
    const plausibility::Model& model = plausibility::ShippedModel();
    auto wordy = [&](char16_t c) { return c == u'\uFFFD' || plausibility::IsLetter(model.SymbolOf(c)); };
    const size_t first = at > kMostAround ? at - kMostAround : 0, end = std::min(text.size(), at + 1 + kMostAround);
    size_t from = at, to = at + 1;
    while (from > first && wordy(text[from - 1])) --from;
    while (to < end && wordy(text[to])) ++to;
    Choice choice;
    choice.inWord = to - from > 1;
    from -= from > first, to += to < end;
    for (int word = 0; word < words; ++word) {
        while (from > first && !wordy(text[from - 1])) --from;
        while (from > first && wordy(text[from - 1])) --from;
        while (to < end && !wordy(text[to])) ++to;
        while (to < end && wordy(text[to])) ++to;
    }
    constexpr double kNone = std::numeric_limits<double>::infinity();
    double least = kNone, next = kNone;
    for (const char16_t c : mayBe) {
        text[at] = c;
        const plausibility::Language* reads = nullptr;
        const double cost = model.Cost(std::u16string_view(text).substr(from, to - from), reads);
        if (cost < least) next = std::exchange(least, cost), choice.likeliest = c, choice.language = reads;
        else if (cost < next) next = cost;
    }
    choice.lead = next - least;
    text[at] = choice.likeliest;
    return choice;
}

// Between two emoji (👨‍👩‍👧, ❤️‍🔥) the character lost is the joiner
// that makes one of them.
bool JoinsEmoji(std::u16string_view text, size_t at)
{
    if (at == 0 || at + 1 >= text.size()) return false;
    const char16_t before = text[at - 1], after = text[at + 1];
    const bool emojiEnds = (before >= 0xDC00 && before <= 0xDFFF) || before == 0xFE0F;
    const bool emojiBegins = (after >= 0xD800 && after <= 0xDBFF) || (after >= 0x2600 && after <= 0x27BF);
    return emojiEnds && emojiBegins;
}

// After an opening quote “ not yet closed, the closing one ” (E2 80 9D,
// which 1252 drops): the one sign a text tells.
bool ClosesQuote(std::u16string_view text, size_t at)
{
    const size_t quote = at == 0 ? std::u16string_view::npos : text.find_last_of(u"\u201C\u201D", at - 1);
    return quote != std::u16string_view::npos && text[quote] == u'\u201C';
}

// How many of the characters a lost one may have been a language writes as
// letters of its own.
size_t OwnLetters(const plausibility::Language* language, std::u16string_view mayBe)
{
    if (!language) return 0;
    const plausibility::Model& model = plausibility::ShippedModel();
    const auto& letters = language->letters;
    return std::count_if(mayBe.begin(), mayBe.end(), [&](char16_t c) {
        return std::find(letters.begin(), letters.end(), model.SymbolOf(c)) != letters.end();
    });
}

// Words cannot tell what a text may have written with its marks or not:
// where one of those a lost character may have been is a mark of a script
// the text holds marks of (`marked`, by ScriptKey), none is told (Arabic
// written with its vowels: يُعمّى's ُ against ف).
bool MarksMayBe(std::u16string_view mayBe, const std::vector<bool>& marked)
{
    return std::any_of(mayBe.begin(), mayBe.end(), [&](char16_t c) { return IsMark(c) && marked[ScriptKey(c)]; });
}

// A word of two or three capitals is an abbreviation, whose letters no
// word tells (Serbian АЕ, or НЕ).
bool InAbbreviation(std::u16string_view text, size_t at)
{
    if (plausibility::CaseState(text[at]) != 2) return false;
    size_t from = at, to = at + 1;
    while (from > 0 && plausibility::CaseState(text[from - 1]) == 2) --from;
    while (to < text.size() && plausibility::CaseState(text[to]) == 2) ++to;
    const bool wordEnds = (from == 0 || plausibility::CaseState(text[from - 1]) == 0) &&
                          (to == text.size() || plausibility::CaseState(text[to]) == 0);
    return wordEnds && to - from <= 3;
}

// What the letters around a lost one tell of it, in a language (its place
// among the model's; LetterContexts): the one of those it may have been that
// stands among them far the most often: between the letters either side,
// and after two letters before it and before two after it, where there are
// letters there (each view a factor: a word's end says no more than the
// first). Where the letters either side are capitals, or both small
// (`wordCase`, a CaseState), only those of their case.
struct ContextChoice {
    char16_t likeliest = kUnknown;
    double lead = 0;    // bits its views put it before the next likeliest
    uint32_t seen = 0;  // times it stood between the same two letters
};

ContextChoice ChooseByContext(const Neighbours& about, int wordCase, std::u16string_view mayBe, size_t place)
{
    ContextChoice choice;
    const LetterContexts& contexts = ShippedLetterContexts();
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    double best = kNone, next = kNone;
    auto bits = [](uint32_t seen) { return std::log2(seen + 0.5); };
    for (const char16_t c : mayBe) {
        const int ownCase = plausibility::CaseState(c);
        if (wordCase != 0 && ownCase != 0 && ownCase != wordCase) continue;
        const uint32_t around = contexts.Count(LetterContexts::Key(ContextView::Around, place, about, c));
        double score = bits(around);
        if (about.before) score += bits(contexts.Count(LetterContexts::Key(ContextView::Before, place, about, c)));
        if (about.after) score += bits(contexts.Count(LetterContexts::Key(ContextView::After, place, about, c)));
        if (score > best) next = std::exchange(best, score), choice.likeliest = c, choice.seen = around;
        else if (score > next) next = score;
    }
    choice.lead = best - next;
    return choice;
}

// Of each language, whether it writes every letter beyond ASCII of a text
// (the text may be in it).
std::vector<bool> LanguagesWritingAll(std::u16string_view text)
{
    const plausibility::Model& model = plausibility::ShippedModel();
    std::vector<bool> held(plausibility::SymbolCount());
    std::vector<plausibility::Symbol> letters;
    for (const char16_t c : text) {
        const plausibility::Symbol symbol = model.SymbolOf(c);
        if (c < 0x80 || c == kUnknown || held[symbol] || !plausibility::IsLetter(symbol)) continue;
        held[symbol] = true;
        letters.push_back(symbol);
    }
    std::vector<bool> writing;
    for (const plausibility::Language& language : model.languages)
        writing.push_back(std::all_of(letters.begin(), letters.end(), [&](plausibility::Symbol symbol) {
            return std::find(language.letters.begin(), language.letters.end(), symbol) != language.letters.end();
        }));
    return writing;
}

// The lost letter the letters around it tell, U+FFFD where they do not:
// in a text long enough to say its language, it stands out among them in
// the language its words read best in, which writes it; and no other
// language the text may be in (`mayBeIn`) that has seen it between such
// letters puts another first (a few words may read best in a neighbour:
// Bulgarian т?ло is тяло, where Russian often writes тсл, in отслеживание).
char16_t ToldByContext(std::u16string_view text, size_t at, std::u16string_view mayBe,
                       const plausibility::Language* language, const std::vector<bool>& mayBeIn)
{
    const plausibility::Model& model = plausibility::ShippedModel();
    if (!language || text.size() < kContextUnits) return kUnknown;
    const auto own = static_cast<size_t>(language - model.languages.data());
    const Neighbours about = NeighboursOf(text, at);
    const int caseBefore = at > 0 ? plausibility::CaseState(text[at - 1]) : 0;
    const int caseAfter = at + 1 < text.size() ? plausibility::CaseState(text[at + 1]) : 0;
    const int wordCase = caseBefore != 0 && caseBefore == caseAfter ? caseBefore : 0;
    const ContextChoice choice = ChooseByContext(about, wordCase, mayBe, own);
    const auto& letters = language->letters;
    if (choice.lead < kContextBits || choice.seen < kContextSeen ||
        std::find(letters.begin(), letters.end(), model.SymbolOf(choice.likeliest)) == letters.end())
        return kUnknown;
    for (size_t other = 0; other < model.languages.size(); ++other) {
        if (other == own || !mayBeIn[other]) continue;
        const ContextChoice theirs = ChooseByContext(about, wordCase, mayBe, other);
        if (theirs.seen >= kContextSeen && theirs.likeliest != choice.likeliest) return kUnknown;
    }
    return choice.likeliest;
}

// The lost character at `at` where it is known, U+FFFD where not. A
// letter is known where its words chose it and it stood out from others of
// the text's language (Czech ď is too rare in the model's Czech to be among
// its letters: against č alone, odpověď would come out as odpověč); or
// where the letters around it tell the same one, as they tell с from я
// where the model's pairs of letters barely do. A mark is not
// known: the model tells a vowel sign from a virama poorly (Tamil ு and ்,
// Malayalam ു and ്).
char16_t Told(std::u16string_view text, size_t at, std::u16string_view mayBe, const Scripts& scripts,
              const std::vector<bool>& mayBeIn, const Choice& choice)
{
    const char16_t c = choice.likeliest;
    if (c >= 0x2000 && c <= 0x206F) return c == u'\u201D' && ClosesQuote(text, at) ? c : kUnknown;
    if (!choice.inWord || MarksMayBe(mayBe, scripts.marked) || InAbbreviation(text, at)) return kUnknown;
    auto letter = [](char16_t l) { return !OneOfMany(l) && !IsMark(l); };
    if (choice.lead >= kToldBits && OwnLetters(choice.language, mayBe) >= 2 && letter(c)) return c;
    const char16_t told = ToldByContext(text, at, mayBe, choice.language, mayBeIn);
    return told == c && letter(told) ? told : kUnknown;
}

}  // namespace

std::u16string WithLikeliestLost(std::u16string_view text, const std::vector<std::u16string>& lostMayBe)
{
    std::u16string guessed(text);
    size_t at = 0;
    for (const std::u16string& mayBe : lostMayBe) {
        at = guessed.find(u'\uFFFD', at);
        if (at == std::u16string::npos) break;
        Choose(guessed, at, mayBe, 0);
        ++at;
    }
    return guessed;
}

size_t TellLost(std::u16string& text, const std::vector<std::u16string>& lostMayBe,
                const std::vector<std::u16string>& lostMayAlsoBe)
{
    if (lostMayBe.size() > kMostTold) return lostMayBe.size();
    const Scripts scripts = ScriptsOf(text);
    std::vector<std::u16string> options;
    for (size_t i = 0; i < lostMayBe.size(); ++i)
        options.push_back(OfScripts(lostMayBe[i] + (i < lostMayAlsoBe.size() ? lostMayAlsoBe[i] : u""), scripts.held));
    // Each judged among the others' likeliest: a word may have lost more
    // than one (сессия's с, с, с and я). All or none: a text whose words
    // cannot tell one of its lost characters is not known well enough to
    // tell the others (told one by one, at 16 bits, four times as many were
    // told wrongly), and its reader sees each marked.
    std::u16string guessed = WithLikeliestLost(text, options), told(text);
    const std::vector<bool> mayBeIn = LanguagesWritingAll(text);
    size_t at = 0;
    for (const std::u16string& mayBe : options) {
        at = told.find(u'\uFFFD', at);
        if (at == std::u16string::npos || mayBe.empty()) return lostMayBe.size();
        if (mayBe.find(u'\u200D') != std::u16string::npos && JoinsEmoji(told, at)) {
            told[at] = guessed[at] = u'\u200D';
        } else {
            const Choice choice = Choose(guessed, at, mayBe, kToldWords);
            const char16_t c = Told(guessed, at, mayBe, scripts, mayBeIn, choice);
            if (c == kUnknown) return lostMayBe.size();
            told[at] = guessed[at] = c;
        }
        ++at;
    }
    text = std::move(told);
    return 0;
}
