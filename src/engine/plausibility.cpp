#include "plausibility.h"

#include "plausibility_symbols.h"
#include "unicode.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

extern const unsigned char kShippedModel[];
extern const size_t kShippedModelSize;

namespace plausibility {
namespace {

constexpr char kMagic[4] = {'C', 'P', 'P', 'M'};
constexpr uint16_t kVersion = 8;
// A word whose letters change from one script to another (of those whose
// classes are shared), in eighths of a bit: no one writes so, and misread
// text decoded in the wrong code page does.
constexpr uint64_t kScriptSwitchEighths = 16 * 8;
// A capital beyond ASCII after a small letter, inside a word (attachÚe),
// in eighths of a bit beyond what capitals cost: names run so in ASCII
// alone (iPhone, McDonald), and text read in a DOS code page does.
constexpr uint64_t kCapitalInWordEighths = 8 * 8;
// A character a repair could not recover (its bytes were lost on the way)
// stands for one of the text's own, of which nothing is known: it costs
// about what a letter does, and the text goes on around it as if it were
// not there.
constexpr char32_t kLostCharacter = 0xFFFD;
// A text with a middle dot between two letters but l·l (Catalan's), in
// eighths of a bit: a DOS console's ú (cl·ster, m·ltiples), where words
// hold none. Once a text: some write it between words in place of a space.
constexpr uint64_t kMiddleDotInWordEighths = 16 * 8;
// Marks, beside the cost of leaving a word, that the language knows it.
constexpr uint16_t kKnownWord = 1u << 15;
constexpr uint64_t kLostCharacterEighths = 6 * 8;
// Each word may be in a language of its own, at a cost in eighths of a bit:
// little for English amid another language and back (names of programs,
// terms), more for two other languages.
constexpr uint32_t kSwitchEighths = 24 * 8;
constexpr uint32_t kEnglishSwitchEighths = 8 * 8;
// Words up to this long have the least a language costs them as foreign
// worked out beforehand.
constexpr size_t kForeignLengths = 32;
// Words a text's bound works out anew at the most: garbage shows in a word
// or two, and a long text's words are costed faster by following its
// languages through them.
constexpr size_t kMostWordsBounded = 4;

// A little-endian writer and reader of the compiled form.
struct Writer {
    std::vector<uint8_t> bytes;
    void U16(uint32_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)}); }
    void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
    void Bytes(const uint8_t* p, size_t n) { bytes.insert(bytes.end(), p, p + n); }
};

struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    void Need(size_t n) const
    {
        if (static_cast<size_t>(end - p) < n) throw std::runtime_error("plausibility model cut short");
    }
    uint32_t U16()
    {
        Need(2);
        const uint32_t v = p[0] | p[1] << 8;
        p += 2;
        return v;
    }
    uint32_t U32() { return U16() | U16() << 16; }
    void Bytes(uint8_t* out, size_t n)
    {
        Need(n);
        std::memcpy(out, p, n);
        p += n;
    }
};

void WriteRanked(Writer& w, const std::vector<char32_t>& ranked)
{
    w.U32(static_cast<uint32_t>(ranked.size()));
    for (char32_t c : ranked) w.U16(c);
}

std::vector<char32_t> ReadRanked(Reader& r)
{
    std::vector<char32_t> ranked(r.U32());
    for (char32_t& c : ranked) c = r.U16();
    return ranked;
}

}  // namespace

size_t SymbolCount() { return TheInventory().names.size(); }

std::string SymbolName(Symbol symbol) { return TheInventory().names.at(symbol); }

size_t ClassCount() { return TheInventory().classNames.size(); }

Symbol ClassOf(Symbol symbol) { return TheInventory().classOf[symbol]; }

std::string ClassName(Symbol symbolClass) { return TheInventory().classNames.at(symbolClass); }

int CaseState(char32_t c) { return c < 0x10000 ? TheInventory().caseState[c] : 0; }

bool IsLetter(Symbol symbol) { return TheInventory().letter[symbol]; }

bool IsAsciiLetter(Symbol symbol)
{
    const Inventory& inventory = TheInventory();
    return symbol >= inventory.bmp[U'a'] && symbol <= inventory.bmp[U'z'];
}

namespace {

// A (language, word) is kWordBits bits of one 64-bit block of the filter
// (one memory read a lookup); kBitsPerWord in all, for about one false
// "known" in 2,700 a language. (With 16, one in 216: a word unknown to
// all was known to one of the 73 languages one time in 3.4.)
constexpr int kWordBits = 8;
constexpr size_t kBitsPerWord = 32;

struct Probe {
    size_t block;
    uint64_t mask;
};

Probe ProbeOf(size_t language, uint64_t word, size_t blocks)
{
    uint64_t h = (word ^ (language * 0x9E3779B97F4A7C15)) * 0xBF58476D1CE4E5B9;
    h ^= h >> 31;
    h *= 0x94D049BB133111EB;
    h ^= h >> 29;
    Probe probe{static_cast<size_t>((h >> 32) * blocks >> 32), 0};
    h *= 0xD6E8FEB86659FD93;
    for (int i = 0; i < kWordBits; ++i) probe.mask |= uint64_t{1} << (h >> (6 * i + 16) & 63);
    return probe;
}

uint64_t Block(const std::vector<uint8_t>& bits, size_t block)
{
    uint64_t value;
    std::memcpy(&value, bits.data() + block * 8, 8);
    return value;
}

}  // namespace

void KnownWords::Reserve(size_t words) { bits.assign((words * kBitsPerWord + 63) / 64 * 8, 0); }

void KnownWords::Add(size_t language, uint64_t word)
{
    const Probe probe = ProbeOf(language, word, bits.size() / 8);
    const uint64_t value = Block(bits, probe.block) | probe.mask;
    std::memcpy(bits.data() + probe.block * 8, &value, 8);
}

bool KnownWords::Contains(size_t language, uint64_t word) const
{
    if (bits.empty()) return false;
    const Probe probe = ProbeOf(language, word, bits.size() / 8);
    return (Block(bits, probe.block) & probe.mask) == probe.mask;
}

void Model::SetRanking(Ranking newRanking)
{
    ranking = std::move(newRanking);
    const Inventory& inventory = TheInventory();
    bmp_ = inventory.bmp;
    auto place = [&](const std::vector<char32_t>& ranked, const auto& bands, const auto& symbols) {
        size_t at = 0;
        for (size_t band = 0; band < bands.size(); ++band)
            for (size_t n = 0; n < bands[band].size && at < ranked.size(); ++n, ++at)
                if (ranked[at] < 0x10000) bmp_[ranked[at]] = symbols[band];
    };
    place(ranking.han, kHanBands, inventory.hanBands);
    place(ranking.hangul, kHangulBands, inventory.hangulBands);

    // Zipf–Mandelbrot: the character of rank r comes about 1 / (r + 10) as
    // often as any.
    ranked_.assign(0x10000, 0);
    auto weigh = [&](const std::vector<char32_t>& ranked, const auto& bands) {
        size_t at = 0;
        for (const BandSize& band : bands) {
            const size_t first = at, last = std::min(ranked.size(), at + band.size);
            double sum = 0;
            for (size_t r = first; r < last; ++r) sum += 1.0 / static_cast<double>(r + 10);
            for (size_t r = first; r < last; ++r)
                if (ranked[r] < 0x10000)
                    ranked_[ranked[r]] = static_cast<uint8_t>(
                        std::clamp(std::round(8 * std::log2(sum * static_cast<double>(r + 10))), 1.0, 255.0));
            at = last;
        }
    };
    weigh(ranking.han, kHanBands);
    weigh(ranking.hangul, kHangulBands);
}

void Model::SetLanguages(std::vector<Language> newLanguages)
{
    languages = std::move(newLanguages);
    english_ = static_cast<size_t>(std::find_if(languages.begin(), languages.end(),
                                                [](const Language& l) { return l.name == "en"; }) -
                                   languages.begin());
    const Inventory& inventory = TheInventory();
    const size_t symbols = inventory.names.size();
    firstAsciiLetter_ = inventory.bmp[U'a'], lastAsciiLetter_ = inventory.bmp[U'z'];
    std::vector<Symbol> letters;  // the symbols that are letters, the only ones languages tell apart
    for (Symbol s = 0; s < symbols; ++s)
        if (inventory.letter[s]) letters.push_back(s);
    // Laid out for LettersCost: the states of a symbol in every language
    // side by side, and every language's table in one array.
    const size_t count = languages.size();
    if (count > 128) throw std::runtime_error("more languages than the plausibility model can tell apart");
    foreign_.clear();
    nextAt_.clear();
    widths_.clear();
    nextAll_.clear();
    for (const Language& language : languages) {
        foreign_.push_back(static_cast<uint8_t>(language.letters.size() + 1));
        widths_.push_back(language.letters.size() + 2);
        nextAt_.push_back(nextAll_.size());
        nextAll_.insert(nextAll_.end(), language.next.begin(), language.next.end());
    }
    // A letter is foreign to a language until the language names it.
    states_.assign(symbols * count, 0);
    for (const Symbol s : letters) std::copy(foreign_.begin(), foreign_.end(), &states_[s * count]);
    for (size_t l = 0; l < count; ++l)
        for (size_t i = 0; i < languages[l].letters.size(); ++i)
            states_[languages[l].letters[i] * count + l] = static_cast<uint8_t>(i + 1);
    // Of each letter, the languages that write it.
    writers_.assign(symbols, {});
    for (const Symbol s : letters) {
        const uint8_t* state = &states_[s * count];
        for (size_t l = 0; l < count; ++l)
            if (state[l] != foreign_[l]) writers_[s][l / 64] |= uint64_t{1} << (l % 64);
    }
    // A script is written when some language writes one of its letters.
    std::vector<uint8_t> written(256, 0);
    for (const Symbol s : letters) written[inventory.script[s]] |= writers_[s][0] != 0 || writers_[s][1] != 0;
    byShape_.assign(symbols, 0);
    for (Symbol s = 0; s < symbols; ++s)
        byShape_[s] = inventory.byShape[s] || (inventory.script[s] && !written[inventory.script[s]]);
    foreignLeast_.assign(kForeignLengths, UINT32_MAX);
    for (size_t length = 1; length < kForeignLengths; ++length)
        for (size_t l = 0; l < count; ++l)
            if (!languages[l].next.empty())  // not a language still being learnt
                foreignLeast_[length] = std::min(foreignLeast_[length], ForeignCost(l, length));
}

Symbol Model::SymbolOf(char32_t c) const
{
    if (c < 0x10000) return bmp_[c];
    const Inventory& inventory = TheInventory();
    if (c >= 0x20000 && c <= 0x3FFFF) return inventory.hanRare;  // the ideographs beyond the BMP
    if (c >= 0x1F000 && c <= 0x1FAFF) return inventory.emoji;
    const auto& runs = inventory.beyondBmp;
    const auto after = std::upper_bound(runs.begin(), runs.end(), c,
                                        [](char32_t x, const Inventory::Run& run) { return x < run.first; });
    if (after != runs.begin() && c <= std::prev(after)->last) return std::prev(after)->symbol;
    return inventory.supplementary;
}

double Model::Cost(std::u16string_view text) const
{
    const Language* language = nullptr;
    return Cost(text, language);
}

double Model::Cost(std::u16string_view text, const Language*& language) const
{
    return ClassesCost(text) + LettersCost(text, language);
}

namespace {

// What the classes' part asks of each symbol, in one place (it asks for
// every character of every candidate).
struct SymbolTraits {
    Symbol symbolClass;
    uint8_t script;  // of a letter or mark of the scripts whose classes are shared
    bool letter;
};

const SymbolTraits* TraitsOfSymbols()
{
    static const std::vector<SymbolTraits> traits = [] {
        const Inventory& inventory = TheInventory();
        std::vector<SymbolTraits> made(inventory.classOf.size());
        for (size_t s = 0; s < made.size(); ++s)
            made[s] = {inventory.classOf[s], inventory.script[s], inventory.letter[s]};
        return made;
    }();
    return traits.data();
}

// A word's cost as it is kept (WordCosts): a word of thousands of letters
// costs what one of some hundreds does.
uint16_t Kept(uint32_t cost) { return static_cast<uint16_t>(std::min<uint32_t>(cost, WordCosts::kMostCost)); }

// The signs French sets a no-break space before.
bool FrenchSpaced(char32_t c) { return c == U':' || c == U';' || c == U'!' || c == U'?' || c == U'»'; }

// What UTF-8's leads of Latin-1's letters and signs read as in Windows-1252.
bool LeadReadAsWestern(char32_t c) { return c == 0xC2 || c == 0xC3; }

}  // namespace

// The classes' part of a text, a character at a time.
template <size_t Kinds>
struct Model::ClassesWalk {
    explicit ClassesWalk(const Model& model) : model(model), traits(TraitsOfSymbols())
    {
        for (size_t k = 0; k < Kinds; ++k) nextOf[k] = model.next[k].data();
    }

    void Step(char32_t c)
    {
        const Symbol symbol = c < 0x10000 ? bmp[c] : model.SymbolOf(c);
        if (c == kLostCharacter) {
            eighths += kLostCharacterEighths;
            dotAfter = 0;
            return;
        }
        const SymbolTraits& own = traits[symbol];
        const bool isLetter = own.letter;
        if (dotAfter && isLetter && !(dotAfter == 2 && (c == U'l' || c == U'L')) && !dotInWord)
            eighths += kMiddleDotInWordEighths, dotInWord = true;
        dotAfter = c == 0xB7 && previousLetter ? (previousLetter == U'l' || previousLetter == U'L' ? 2 : 1) : 0;
        previousLetter = isLetter ? c : 0;
        const Symbol symbolClass = own.symbolClass;
        const uint8_t script = own.script;
        if (script && previousScript && script != previousScript) eighths += kScriptSwitchEighths;
        previousScript = isLetter ? script : 0;
        const size_t pair = previous * n + symbolClass;
        if (previous == noBreakSpace && beforeSpace != kBoundary && FrenchSpaced(c)) {
            // French sets a no-break space before these: the two cost what
            // the sign alone would after what came before the space (text
            // seldom holds a no-break space, and only French sets it so).
            const size_t fromBefore = beforeSpace * n;
            for (size_t k = 0; k < Kinds; ++k)
                kindCost[k] = kindCost[k] - nextOf[k][fromBefore + noBreakSpace] + nextOf[k][fromBefore + symbolClass];
        } else {
            for (size_t k = 0; k < Kinds; ++k) kindCost[k] += nextOf[k][pair];
        }
        // After a word or a number, as French sets it (not after Â or Ã:
        // that is UTF-8 of a no-break space or à read as Western).
        if (symbolClass == noBreakSpace) {
            const bool afterWord = previous == latinLetter || previous == digit;
            beforeSpace = c == 0xA0 && afterWord && !LeadReadAsWestern(previousChar) ? previous : kBoundary;
        }
        previousChar = c;
        eighths += c < 0x10000 && ranked[c] ? ranked[c] : withinOf[symbol];
        const int caseState = c < 0x10000 ? caseOf[c] : 0;
        if (caseState) eighths += model.capital[previousCase][caseState - 1];
        if (caseState == 2 && previousCase == 1 && c >= 0x80) eighths += kCapitalInWordEighths;
        previous = symbolClass;
        previousCase = NextCaseRun(previousCase, caseState);
    }

    // A run of ASCII (RunsOf) after its first two characters: the walk is
    // where it would be, whatever came before them.
    void Take(const AsciiRuns::Run& run)
    {
        eighths += run.eighths;
        for (size_t k = 0; k < Kinds; ++k) kindCost[k] += run.kinds[k];
        previous = run.lastClass;
        previousCase = run.lastCase;
        previousScript = run.lastScript;
        previousLetter = run.lastLetter;
        previousChar = 0;  // ASCII's
        dotAfter = 0;
    }

    // What the text costs so far at the least, in eighths.
    uint64_t SoFar() const { return eighths + *std::min_element(kindCost.begin(), kindCost.end()); }

    double Total()
    {
        for (size_t k = 0; k < Kinds; ++k) kindCost[k] += nextOf[k][previous * n + kBoundary];
        if constexpr (Kinds > 0) eighths += *std::min_element(kindCost.begin(), kindCost.end());
        return static_cast<double>(eighths) / 8;
    }

    const Model& model;
    const SymbolTraits* traits;
    const size_t n = ClassCount();
    std::array<const uint8_t*, Kinds> nextOf{};
    const uint8_t* caseOf = TheInventory().caseState.data();
    const uint8_t* ranked = model.ranked_.data();
    const uint8_t* withinOf = model.within.data();
    const Symbol* bmp = model.bmp_.data();
    const Symbol noBreakSpace = traits[bmp[0xA0]].symbolClass;
    const Symbol latinLetter = traits[bmp[U'a']].symbolClass, digit = traits[bmp[U'0']].symbolClass;
    Symbol beforeSpace = kBoundary;  // the class before the last no-break space, if it may be French's
    char32_t previousChar = 0;
    uint64_t eighths = 0;
    std::array<uint64_t, Kinds> kindCost{};  // the classes' cost as each kind of writing
    Symbol previous = kBoundary;  // the class of the character before
    int previousCase = 0;
    uint8_t previousScript = 0;  // of the letter before, in the same word
    char32_t previousLetter = 0;
    int dotAfter = 0;  // a middle dot just before, after a letter: 1; after an l: 2
    bool dotInWord = false;
};

// The kinds of writing counted side by side, their number known to the
// compiler (three, in the shipped model): one sum each, kept in registers.
template <typename Visit>
auto Model::WithKinds(Visit visit) const
{
    switch (std::min(next.size(), kMostKinds)) {
    case 0: return visit(std::integral_constant<size_t, 0>{});
    case 1: return visit(std::integral_constant<size_t, 1>{});
    case 2: return visit(std::integral_constant<size_t, 2>{});
    case 3: return visit(std::integral_constant<size_t, 3>{});
    default: return visit(std::integral_constant<size_t, kMostKinds>{});
    }
}

double Model::ClassesCost(std::u16string_view text, const AsciiRuns* runs, double ceiling) const
{
    return WithKinds([&](auto kinds) { return ClassesCostAs<decltype(kinds)::value>(text, runs, ceiling); });
}

AsciiRuns Model::RunsOf(std::u16string_view text) const
{
    return WithKinds([&](auto kinds) { return RunsOfAs<decltype(kinds)::value>(text); });
}

template <size_t Kinds>
double Model::ClassesCostAs(std::u16string_view text, const AsciiRuns* runs, double ceiling) const
{
    ClassesWalk<Kinds> walk(*this);
    // The runs, where the text keeps them.
    const bool aligned = runs && runs->text_.size() == text.size();
    const AsciiRuns::Run* run = aligned ? runs->runs_.data() : nullptr;
    const AsciiRuns::Run* const runsEnd = aligned ? run + runs->runs_.size() : nullptr;
    auto kept = [&](const AsciiRuns::Run& r) {
        return SameText(text.substr(r.from, r.to - r.from), std::u16string_view(runs->text_).substr(r.from, r.to - r.from));
    };
    size_t nextRun = run != runsEnd ? run->from : SIZE_MAX;
    const double ceilingEighths = ceiling * 8;
    for (size_t i = 0; i < text.size(); ++i) {
        // (Looked at now and then: the look costs as much as a step.)
        if (i % 8 == 0 && static_cast<double>(walk.SoFar()) > ceilingEighths) return ceiling + 1;
        if (i >= nextRun) {
            while (run != runsEnd && run->from < i) ++run;  // passed amid a surrogate pair
            const AsciiRuns::Run* here = run != runsEnd && run->from == i ? run++ : nullptr;
            nextRun = run != runsEnd ? run->from : SIZE_MAX;
            if (here && kept(*here)) {
                walk.Step(text[i]);
                walk.Step(text[i + 1]);
                walk.Take(*here);
                i = here->to - 1;
                continue;
            }
        }
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        walk.Step(c);
    }
    return walk.Total();
}

template <size_t Kinds>
AsciiRuns Model::RunsOfAs(std::u16string_view text) const
{
    // Runs this long at least: shorter ones save less than they take.
    constexpr size_t kShortest = 6;
    AsciiRuns runs;
    runs.text_ = text;
    for (size_t from = 0; from < text.size();) {
        if (text[from] >= 0x80) {
            ++from;
            continue;
        }
        size_t to = from;
        while (to < text.size() && text[to] < 0x80) ++to;
        if (to - from >= kShortest) {
            ClassesWalk<Kinds> walk(*this);
            walk.Step(text[from]);
            walk.Step(text[from + 1]);
            walk.eighths = 0;
            walk.kindCost = {};
            for (size_t i = from + 2; i < to; ++i) walk.Step(text[i]);
            AsciiRuns::Run run{from, to, walk.eighths, {}, walk.previous,
                               static_cast<uint8_t>(walk.previousCase), walk.previousScript,
                               static_cast<char16_t>(walk.previousLetter)};
            std::copy(walk.kindCost.begin(), walk.kindCost.end(), run.kinds.begin());
            runs.runs_.push_back(run);
        }
        from = to;
    }
    return runs;
}

void WordCosts::Reserve(size_t words, size_t languages)
{
    Clear();
    words_.reserve(words);
    letters_.reserve(words * 8);
    costs_.reserve(words * 2 * languages);
    slots_.assign(std::bit_ceil(2 * words), kNone);
}

void WordCosts::Clear()
{
    chosenFor_.reset();
    std::fill(slots_.begin(), slots_.end(), kNone);
    words_.clear();
    letters_.clear();
    costs_.clear();
}

uint32_t& WordCosts::SlotOf(uint64_t hash)
{
    if (2 * (words_.size() + 1) > slots_.size()) {
        // Grown past its room (a long text of many words): twice the slots.
        slots_.assign(std::max<size_t>(64, 2 * slots_.size()), kNone);
        for (uint32_t w = 0; w < words_.size(); ++w) SlotOf(words_[w].hash) = w;
    }
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask)
        if (slots_[at] == kNone || words_[slots_[at]].hash == hash) return slots_[at];
}

double Model::LettersCost(std::u16string_view text, const Language*& language) const
{
    WordCosts words;
    return LettersCost(text, language, words, kNoCeiling);
}

uint32_t Model::ForeignCost(size_t l, size_t length) const
{
    const uint8_t* table = &nextAll_[nextAt_[l]];
    const size_t width = widths_[l], foreign = foreign_[l];
    return Kept(table[foreign] + static_cast<uint32_t>(length - 1) * table[foreign * width + foreign]) + table[foreign * width];
}

bool Model::CostWord(const WordCosts::Word& word, const Symbol* letters, size_t l, uint16_t* costs, uint32_t most) const
{
    const size_t all = languages.size();
    const uint8_t* table = &nextAll_[nextAt_[l]];
    const size_t width = widths_[l];
    if (!(word.writers[l / 64] >> (l % 64) & 1)) {
        // A language that writes none of the word's letters: foreign throughout.
        const size_t foreign = foreign_[l];
        costs[0] = Kept(table[foreign] + static_cast<uint32_t>(word.length - 1) * table[foreign * width + foreign]);
        costs[1] = table[foreign * width];
        return true;
    }
    uint32_t cost = 0;
    size_t state = 0;
    bool own = true;
    for (size_t i = 0; i < word.length; ++i) {
        const uint8_t to = states_[letters[i] * all + l];
        cost += table[state * width + to];
        if (Kept(cost) > most) return false;
        state = to;
        own &= to != foreign_[l];
    }
    // A word the language is known to write is worth a little more than
    // its letters.
    const bool known = word.beyondAscii && own && knownWords.Contains(l, word.hash);
    costs[0] = Kept(cost);
    costs[1] = table[state * width] | (known ? kKnownWord : 0);  // out of the word
    return true;
}

int32_t Model::LeastCost(WordCosts& words, uint32_t word) const
{
    WordCosts::Word& inWords = words.words_[word];
    if (inWords.least != WordCosts::kNoLeastYet) return inWords.least;
    const size_t all = languages.size();
    uint16_t* costs = &words.costs_[size_t{word} * 2 * all];
    const int64_t mostBonus = inWords.beyondAscii ? knownWordBonus : 0;
    // A language that writes none of its letters costs it as foreign
    // throughout: at least what the cheapest language costs any word of its
    // length so. The others from the one that cost the last word least (a
    // text's words are mostly in one): each is left as soon as its letters
    // alone cost more than the least so far, which most are after a letter
    // or two.
    int64_t least = UINT32_MAX;  // more than any word costs
    if (inWords.length < kForeignLengths) {
        least = foreignLeast_[inWords.length];
    } else {
        for (size_t l = 0; l < all; ++l) least = std::min<int64_t>(least, ForeignCost(l, inWords.length));
    }
    for (size_t n = 0, l = words.likeliest_ % all; n < all; ++n, l = (l + 1) % all) {
        if (!(inWords.writers[l / 64] >> (l % 64) & 1)) continue;
        uint16_t* own = &costs[2 * l];
        const auto most = static_cast<uint32_t>(std::clamp<int64_t>(least - 1 + mostBonus, 0, UINT32_MAX));
        if (own[0] == WordCosts::kNotYet && !CostWord(inWords, &words.letters_[inWords.letters], l, own, most)) continue;
        const int64_t bonus = own[1] & kKnownWord ? knownWordBonus : 0;
        const int64_t cost = int64_t{own[0]} + (own[1] & ~kKnownWord) - bonus;
        if (cost < least) least = cost, words.likeliest_ = l;
    }
    inWords.least = static_cast<int32_t>(least);
    return inWords.least;
}

bool Model::CostsMoreThan(WordCosts& words, double ceiling) const
{
    // In every language, a word costs at least its least, the symbols of
    // no letter at least the cheapest language's; switching language costs
    // more, never less. A word not worked out yet costs at least nothing
    // less its bonus as a known word. The words worked out already are
    // counted first (most are the text's own, shared by its repairs); a few
    // others then one by one, while the bound stays under the ceiling.
    const uint32_t stay = words.stay_;
    auto unknownLeast = [&](const WordCosts::Word& word) { return word.beyondAscii ? -int64_t{knownWordBonus} : 0; };
    int64_t bound = 0;
    for (const WordCosts::Piece& piece : words.pieces_) {
        const bool word = piece.word != UINT32_MAX;
        bound += int64_t{piece.nonLetters - (word ? 1 : 0)} * stay;
        if (!word) continue;
        const WordCosts::Word& inWords = words.words_[piece.word];
        bound += inWords.least != WordCosts::kNoLeastYet ? inWords.least : unknownLeast(inWords);
    }
    if (static_cast<double>(bound) > ceiling) return true;
    size_t tried = 0;
    for (const WordCosts::Piece& piece : words.pieces_) {
        if (piece.word == UINT32_MAX || words.words_[piece.word].least != WordCosts::kNoLeastYet) continue;
        if (++tried > kMostWordsBounded) break;
        bound += LeastCost(words, piece.word) - unknownLeast(words.words_[piece.word]);
        if (static_cast<double>(bound) > ceiling) return true;
    }
    return false;
}

double Model::LettersCost(std::u16string_view text, const Language*& language, WordCosts& words, double ceiling) const
{
    language = nullptr;
    if (languages.empty()) return 0;
    // No text costs less than nothing.
    if (ceiling < 0) return ceiling + 1;
    const SymbolTraits* traits = TraitsOfSymbols();
    const size_t all = languages.size();

    // The text as words (runs of letters; a letter no language writes goes
    // by unseen) and, between them, symbols of no letter.
    std::vector<WordCosts::Piece>& pieces = words.pieces_;
    pieces.assign(1, {UINT32_MAX, 0});
    std::array<uint64_t, 2> writes{}, writesWord{};  // the languages that write one of its letters, of the word's
    std::vector<Symbol>& letters = words.wordLetters_;
    letters.clear();
    uint64_t word = kWordStart;
    bool beyondAscii = false;
    // Garbage is given up on as soon as the words read so far cost too
    // much at their least, where that is known (most of a ranking's are).
    const double ceilingEighths = ceiling * 8;
    int64_t least = 0;
    auto endWord = [&] {
        if (letters.empty()) return;
        uint32_t& slot = words.SlotOf(word);
        if (slot == WordCosts::kNone) {
            slot = static_cast<uint32_t>(words.words_.size());
            words.words_.push_back({word, static_cast<uint32_t>(words.letters_.size()),
                                    static_cast<uint32_t>(letters.size()), beyondAscii, writesWord,
                                    WordCosts::kNoLeastYet});
            words.letters_.insert(words.letters_.end(), letters.begin(), letters.end());
            words.costs_.resize(words.costs_.size() + 2 * all, WordCosts::kNotYet);
        }
        const int32_t known = words.words_[slot].least;
        least += known != WordCosts::kNoLeastYet ? known : (beyondAscii ? -int64_t{knownWordBonus} : 0);
        pieces.push_back({slot, 0});
        writes[0] |= writesWord[0], writes[1] |= writesWord[1];
        letters.clear();
        word = kWordStart;
        beyondAscii = false;
        writesWord = {};
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c == kLostCharacter) continue;
        const Symbol symbol = SymbolOf(c);
        if (byShape_[symbol]) continue;  // no language writes it: the word goes on, at no cost here
        if (!traits[symbol].letter) {
            endWord();
            if (static_cast<double>(least) > ceilingEighths) return ceiling + 1;
            ++pieces.back().nonLetters;
            continue;
        }
        letters.push_back(symbol);
        word = WordHash(word, symbol);
        beyondAscii |= !AsciiLetter(symbol);
        writesWord[0] |= writers_[symbol][0], writesWord[1] |= writers_[symbol][1];
    }
    endWord();
    ++pieces.back().nonLetters;  // the end

    // Only the languages that write one of the text's letters at least: one
    // that writes none takes each of them as foreign, and never costs a
    // word less than one that writes it.
    std::vector<size_t>& chosen = words.chosen_;  // indices into languages
    if (words.chosenFor_ != writes) {
        chosen.clear();
        for (size_t half = 0; half < writes.size(); ++half)
            for (uint64_t bits = writes[half]; bits != 0; bits &= bits - 1)
                chosen.push_back(half * 64 + static_cast<size_t>(std::countr_zero(bits)));
        if (chosen.empty())
            for (size_t l = 0; l < all; ++l) chosen.push_back(l);
        words.stay_ = UINT32_MAX;
        for (const size_t l : chosen) words.stay_ = std::min<uint32_t>(words.stay_, nextAll_[nextAt_[l]]);
        words.chosenFor_ = writes;
    }
    const size_t count = chosen.size();
    const size_t english = static_cast<size_t>(std::find(chosen.begin(), chosen.end(), english_) - chosen.begin());

    // Given up on at once when even each word at its least costs too much
    // (garbage, nearly always: most candidates of a ranking).
    if (ceiling < kNoCeiling && CostsMoreThan(words, ceilingEighths)) return ceiling + 1;

    // The cheapest way to the end of each piece in each language.
    std::vector<uint32_t>& cost = words.cost_;
    cost.assign(count, 0);
    for (const WordCosts::Piece& piece : pieces) {
        if (piece.word != UINT32_MAX) {
            // A word may be in another language than the one before.
            const uint32_t best = *std::min_element(cost.begin(), cost.end());
            if (best > ceilingEighths) return ceiling + 1;
            const uint32_t fromEnglish = english < count ? cost[english] + kEnglishSwitchEighths : UINT32_MAX;
            for (uint32_t& c : cost) c = std::min({c, best + kSwitchEighths, fromEnglish});
            if (english < count) cost[english] = std::min(cost[english], best + kEnglishSwitchEighths);
            const WordCosts::Word& inWords = words.words_[piece.word];
            uint16_t* costs = &words.costs_[size_t{piece.word} * 2 * all];
            for (size_t k = 0; k < count; ++k) {
                uint16_t* own = &costs[2 * chosen[k]];
                if (own[0] == WordCosts::kNotYet) CostWord(inWords, &words.letters_[inWords.letters], chosen[k], own);
                cost[k] += own[0];
                if (own[1] & kKnownWord) cost[k] -= std::min<uint32_t>(cost[k], knownWordBonus);
                cost[k] += own[1] & ~kKnownWord;
            }
        }
        // The symbols of no letter after the word (the first of them left it).
        const uint32_t staying = piece.nonLetters - (piece.word != UINT32_MAX ? 1 : 0);
        for (size_t k = 0; k < count && staying > 0; ++k) cost[k] += staying * nextAll_[nextAt_[chosen[k]]];
    }
    const size_t best = static_cast<size_t>(std::min_element(cost.begin(), cost.end()) - cost.begin());
    language = &languages[chosen[best]];
    return static_cast<double>(cost[best]) / 8;
}

double Model::BetweenWordsCost(std::u16string_view text, const Language& language) const
{
    // As LettersCost walks a text: the first symbol of no letter after a
    // word is the word's way out; each other one costs a step (here, those
    // of ASCII alone), and so does the end after no letter.
    const SymbolTraits* traits = TraitsOfSymbols();
    size_t steps = 0;
    bool afterLetter = false;
    ForEachCodePoint(text, [&](char32_t c) {
        if (c == kLostCharacter) return;
        const Symbol symbol = SymbolOf(c);
        if (byShape_[symbol]) return;
        const bool letter = traits[symbol].letter;
        steps += !letter && !afterLetter && c < 0x80;
        afterLetter = letter;
    });
    steps += !afterLetter;
    const size_t l = static_cast<size_t>(&language - languages.data());
    return static_cast<double>(steps * nextAll_[nextAt_[l]]) / 8;
}

bool Model::Knows(const Language& language, std::u16string_view word) const
{
    const size_t l = static_cast<size_t>(&language - languages.data());
    uint64_t hash = kWordStart;
    bool beyondAscii = false, own = true;
    ForEachCodePoint(word, [&](char32_t c) {
        const Symbol symbol = SymbolOf(c);
        if (c == kLostCharacter || byShape_[symbol]) return;
        hash = WordHash(hash, symbol);
        beyondAscii |= !AsciiLetter(symbol);
        own &= StateOf(l, symbol) != foreign_[l];
    });
    return beyondAscii && own && knownWords.Contains(l, hash);
}

std::vector<uint8_t> Model::Compile() const
{
    Writer w;
    w.Bytes(reinterpret_cast<const uint8_t*>(kMagic), 4);
    w.U16(kVersion);
    w.U16(static_cast<uint32_t>(SymbolCount()));
    w.U16(static_cast<uint32_t>(ClassCount()));
    WriteRanked(w, ranking.han);
    WriteRanked(w, ranking.hangul);
    w.Bytes(within.data(), within.size());
    w.Bytes(&capital[0][0], sizeof capital);
    w.U16(static_cast<uint32_t>(languages.size()));
    for (const Language& language : languages) {
        w.bytes.push_back(static_cast<uint8_t>(language.name.size()));
        w.Bytes(reinterpret_cast<const uint8_t*>(language.name.data()), language.name.size());
        w.bytes.push_back(static_cast<uint8_t>(language.letters.size()));
        for (Symbol letter : language.letters) w.U16(letter);
        w.Bytes(language.alone.data(), language.alone.size());
        w.Bytes(language.next.data(), language.next.size());
        w.bytes.push_back(language.usual);
    }
    w.bytes.push_back(knownWordBonus);
    w.U32(static_cast<uint32_t>(knownWords.bits.size()));
    w.Bytes(knownWords.bits.data(), knownWords.bits.size());
    // Most classes never follow most others: runs of one cost, as (length, cost).
    w.bytes.push_back(static_cast<uint8_t>(next.size()));
    for (const std::vector<uint8_t>& kind : next) {
        for (size_t i = 0; i < kind.size();) {
            size_t run = 1;
            while (run < 255 && i + run < kind.size() && kind[i + run] == kind[i]) ++run;
            w.Bytes(std::vector<uint8_t>{static_cast<uint8_t>(run), kind[i]}.data(), 2);
            i += run;
        }
    }
    return w.bytes;
}

Model Model::Load(const uint8_t* data, size_t size)
{
    Reader r{data, data + size};
    char magic[4];
    r.Bytes(reinterpret_cast<uint8_t*>(magic), 4);
    const size_t n = SymbolCount();
    if (std::memcmp(magic, kMagic, 4) != 0 || r.U16() != kVersion || r.U16() != n || r.U16() != ClassCount())
        throw std::runtime_error("not a plausibility model of these symbols");
    Model model;
    Ranking ranking;
    ranking.han = ReadRanked(r);
    ranking.hangul = ReadRanked(r);
    model.SetRanking(std::move(ranking));
    model.within.resize(n);
    r.Bytes(model.within.data(), n);
    r.Bytes(&model.capital[0][0], sizeof model.capital);
    std::vector<Language> languages(r.U16());
    for (Language& language : languages) {
        uint8_t size;
        r.Bytes(&size, 1);
        language.name.resize(size);
        r.Bytes(reinterpret_cast<uint8_t*>(language.name.data()), size);
        r.Bytes(&size, 1);
        language.letters.resize(size);
        for (Symbol& letter : language.letters) letter = static_cast<Symbol>(r.U16());
        language.alone.resize(size + 2u);
        r.Bytes(language.alone.data(), language.alone.size());
        language.next.resize((size + 2u) * (size + 2u));
        r.Bytes(language.next.data(), language.next.size());
        r.Bytes(&language.usual, 1);
    }
    model.SetLanguages(std::move(languages));
    r.Bytes(&model.knownWordBonus, 1);
    model.knownWords.bits.resize(r.U32());
    r.Bytes(model.knownWords.bits.data(), model.knownWords.bits.size());
    const size_t classes = ClassCount();
    uint8_t kinds;
    r.Bytes(&kinds, 1);
    if (kinds > 4) throw std::runtime_error("plausibility model of more kinds of writing than are judged");
    model.next.resize(kinds);
    for (std::vector<uint8_t>& kind : model.next) {
        kind.reserve(classes * classes);
        while (kind.size() < classes * classes) {
            uint8_t run[2];
            r.Bytes(run, 2);
            kind.insert(kind.end(), run[0], run[1]);
        }
        if (kind.size() != classes * classes) throw std::runtime_error("plausibility model runs past its table");
    }
    return model;
}

const Model& ShippedModel()
{
    static const Model model = Model::Load(kShippedModel, kShippedModelSize);
    return model;
}

}  // namespace plausibility
