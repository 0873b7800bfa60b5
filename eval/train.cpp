// Learns the plausibility model from the texts to tune on (eval/corpus.py),
// every language weighing the same, and writes its compiled form:
//   train <corpus folder> <model file>
#include "corpus.h"
#include "engine/codepage.h"
#include "engine/plausibility.h"
#include "engine/plausibility_symbols.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

using plausibility::Model;
using plausibility::Symbol;

namespace {

// Of a cost in bits, the eighths the model keeps (at most 255).
uint8_t Eighths(double bits) { return static_cast<uint8_t>(std::min(255.0, std::round(bits * 8))); }

bool IsHan(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF); }
bool IsHangul(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }

// Characters by how often they come, each language weighing the same.
std::vector<char32_t> Ranked(const std::vector<corpus::Language>& languages, bool (*in)(char32_t))
{
    std::map<char32_t, double> weight;
    for (const auto& language : languages) {
        std::map<char32_t, double> count;
        double total = 0;
        for (const auto& text : language.texts)
            plausibility::ForEachCodePoint(text, [&](char32_t c) {
                if (in(c)) ++count[c], ++total;
            });
        for (const auto& [c, n] : count) weight[c] += n / total;
    }
    std::vector<char32_t> ranked;
    for (const auto& [c, w] : weight) ranked.push_back(c);
    std::stable_sort(ranked.begin(), ranked.end(), [&](char32_t a, char32_t b) { return weight[a] > weight[b]; });
    return ranked;
}

// A symbol that stands for all the letters of a script that have none of
// their own.
bool Other(Symbol symbol)
{
    const std::string name = plausibility::SymbolName(symbol);
    return name == plausibility::kOtherLatin || name == plausibility::kOtherCyrillic || name == plausibility::kOtherGreek;
}

// Letters of a language's spelling that its texts here, program messages,
// write too seldom to count as its own, though its prose writes them on
// every page: French où, sûr, âge, Noël. Foreign to the language, they made
// a right sentence cheaper in another language's misreading (Où ... sûr read
// as Lithuanian Oł ... sūr).
const std::map<std::string, std::u16string> kSpelling = {
    {"af", u"éèêëîïôû"}, {"bg", u"ь"}, {"ca", u"àçéèíïóòúü"}, {"cs", u"áčďéěíňóřšťúůýž"},
    {"cy", u"âêîôûŵŷ"}, {"da", u"åæøé"}, {"de", u"äöüß"}, {"el", u"ϊϋΐΰ"},
    {"eo", u"ĉĝĥĵŝŭ"}, {"es", u"áéíñóúü"}, {"et", u"äöõüšž"}, {"eu", u"ñü"},
    {"fi", u"äöåšž"}, {"fr", u"àâæçéèêëîïôœùûüÿ"}, {"ga", u"áéíóú"}, {"gl", u"áéíñóúü"},
    {"hr", u"čćđšž"}, {"hu", u"áéíóöőúüű"}, {"is", u"áðéíóúýþæö"}, {"it", u"àèéìíîòóùú"},
    {"lt", u"ąčęėįšųūž"}, {"lv", u"āčēģīķļņšūž"}, {"mk", u"ѕ"}, {"nb", u"åæøé"},
    {"nl", u"áàäéèëíïóöúü"}, {"pl", u"ąćęłńóśźż"}, {"pt", u"áâãàçéêíóôõúü"}, {"ro", u"ăâîșțşţ"},
    {"sk", u"áäčďéíĺľňóôŕšťúýž"}, {"sl", u"čšž"}, {"sq", u"çë"}, {"sv", u"åäöé"},
    {"tr", u"çğıöşüâîû"}, {"uk", u"ґ"},
};

// Each language's letters: the ones it writes at least kCommon of the time
// (at most kAlphabet of them) and those of its spelling, and how they
// follow one another.
std::vector<plausibility::Language> LearnLanguages(const std::vector<corpus::Language>& corpora, const Model& model)
{
    constexpr double kCommon = 0.0001;
    constexpr size_t kAlphabet = 250;  // a syllabary (Ethiopic) writes many; a state is a byte
    constexpr double kPrior = 2;  // sightings
    constexpr double kForeignAlone = 6;  // bits
    std::vector<plausibility::Language> learnt;
    for (const auto& corpus : corpora) {
        std::map<Symbol, double> counts;
        double letters = 0;
        for (const auto& text : corpus.texts)
            plausibility::ForEachCodePoint(text, [&](char32_t c) {
                const Symbol symbol = model.SymbolOf(c);
                if (plausibility::IsLetter(symbol) && !plausibility::TheInventory().byShape[symbol])
                    ++counts[symbol], ++letters;
            });
        // The letters that have no symbol of their own are no language's.
        std::erase_if(counts, [](const auto& count) { return Other(count.first); });
        std::vector<std::pair<double, Symbol>> ranked;
        for (const auto& [symbol, count] : counts)
            if (count >= kCommon * letters) ranked.emplace_back(-count, symbol);
        std::sort(ranked.begin(), ranked.end());
        if (ranked.size() > kAlphabet) ranked.resize(kAlphabet);

        plausibility::Language language{corpus.name, {}, {}, {}};
        for (const auto& [count, symbol] : ranked) language.letters.push_back(symbol);
        auto has = [&](Symbol s) {
            return std::find(language.letters.begin(), language.letters.end(), s) != language.letters.end();
        };
        if (const auto spelling = kSpelling.find(corpus.name); spelling != kSpelling.end())
            for (const char16_t c : spelling->second)
                if (const Symbol s = model.SymbolOf(c); !Other(s) && !has(s)) language.letters.push_back(s);
        // A language that writes ideographs or Hangul writes every band of
        // them, the rare ones too: rare, not foreign.
        for (const char* script : {"ideograph", "Hangul"}) {
            auto of = [&](Symbol s) { return plausibility::SymbolName(s).find(script) != std::string::npos; };
            if (std::none_of(counts.begin(), counts.end(), [&](const auto& c) { return of(c.first); })) continue;
            for (Symbol band = 0; band < plausibility::SymbolCount(); ++band)
                if (of(band) && !has(band)) language.letters.push_back(band);
        }
        Model own;
        own.SetRanking(model.ranking);
        own.SetLanguages({language});
        const size_t width = language.letters.size() + 2;
        std::vector<double> pairs(width * width), from(width), alone(width);
        double total = 0;
        for (const auto& text : corpus.texts) {
            size_t previous = 0;
            auto count = [&](size_t state) {
                ++pairs[previous * width + state], ++from[previous], ++alone[state], ++total;
                previous = state;
            };
            plausibility::ForEachCodePoint(text, [&](char32_t c) { count(own.StateOf(0, model.SymbolOf(c))); });
            count(0);
        }
        for (size_t state = 0; state < width; ++state)
            language.alone.push_back(Eighths(-std::log2((alone[state] + kPrior) / (total + kPrior * width))));
        // A foreign letter is one of many the language does not write: which
        // one it is costs as much again as picking one of them, and more:
        // in real text they come in foreign names, seldom one alone in a
        // word of the language, as a misread letter does (kForeignAlone,
        // tuned on the tuning side).
        size_t letterSymbols = 0;
        for (Symbol s = 0; s < plausibility::SymbolCount(); ++s) letterSymbols += plausibility::IsLetter(s);
        const double whichForeign =
            std::log2(static_cast<double>(letterSymbols - language.letters.size())) + kForeignAlone;
        for (size_t a = 0; a < width; ++a)
            for (size_t b = 0; b < width; ++b) {
                const double backOff = (alone[b] + kPrior) / (total + kPrior * width);
                const double bits = -std::log2((pairs[a * width + b] + kPrior * backOff) / (from[a] + kPrior));
                language.next.push_back(Eighths(bits + (b == width - 1 ? whichForeign : 0)));
            }
        learnt.push_back(std::move(language));
    }
    return learnt;
}

// The words of each language with letters beyond ASCII that come most
// often (at least twice): kKnownWords of them at the most. (A misreading
// into another script of the same letters' number, Hebrew read as
// Cyrillic, makes words of letters common enough; only known words tell.)
void LearnKnownWords(const std::vector<corpus::Language>& corpora, Model& model)
{
    constexpr size_t kKnownWords = 1500;
    std::vector<std::vector<uint64_t>> chosen;
    size_t total = 0;
    for (const auto& corpus : corpora) {
        chosen.emplace_back();
        std::map<uint64_t, size_t> counts;
        for (const auto& text : corpus.texts) {
            uint64_t word = plausibility::kWordStart;
            bool inWord = false, beyondAscii = false;
            auto end = [&] {
                if (inWord && beyondAscii) ++counts[word];
                inWord = beyondAscii = false;
                word = plausibility::kWordStart;
            };
            plausibility::ForEachCodePoint(text, [&](char32_t c) {
                const Symbol symbol = model.SymbolOf(c);
                if (!plausibility::IsLetter(symbol)) return end();
                word = plausibility::WordHash(word, symbol);
                inWord = true;
                beyondAscii |= !plausibility::IsAsciiLetter(symbol);
            });
            end();
        }
        std::vector<std::pair<size_t, uint64_t>> ranked;
        for (const auto& [word, count] : counts)
            if (count >= 2) ranked.emplace_back(count, word);
        std::sort(ranked.rbegin(), ranked.rend());
        if (ranked.size() > kKnownWords) ranked.resize(kKnownWords);
        for (const auto& [count, word] : ranked) chosen.back().push_back(word);
        total += ranked.size();
    }
    model.knownWords.Reserve(total);
    for (size_t l = 0; l < chosen.size(); ++l)
        for (uint64_t word : chosen[l]) model.knownWords.Add(l, word);
    model.knownWordBonus = Eighths(16);
    std::printf("%zu known words in %zu bytes\n", total, model.knownWords.bits.size());
}

// The characters that the East Asian standards set apart as the common
// ones, by the ranges of their bytes in the code pages: the first levels of
// GB 2312 (in GBK), Big5 and JIS X 0208 (in Shift-JIS); and KS X 1001's
// Hangul (in EUC-KR). Text that uses so many characters is met
// with more than its messages hold.
struct CommonSet {
    int32_t codePage;
    int leadFirst, leadLast, trailFirst, trailLast;
};
constexpr CommonSet kHanSets[] = {
    {936, 0xB0, 0xD7, 0xA1, 0xFE},   // GB 2312, first level
    {950, 0xA4, 0xC6, 0x40, 0xFE},   // Big5, first level
    {932, 0x88, 0x98, 0x40, 0xFC},   // JIS X 0208, first level
};
constexpr CommonSet kHangulSets[] = {
    {949, 0xB0, 0xC8, 0xA1, 0xFE},  // KS X 1001's 2,350 syllables
};

template <size_t N>
std::vector<char32_t> WithCommonSets(std::vector<char32_t> ranked, const CommonSet (&sets)[N])
{
    std::set<char32_t> known(ranked.begin(), ranked.end());
    for (const CommonSet& set : sets)
        for (int lead = set.leadFirst; lead <= set.leadLast; ++lead)
            for (int trail = set.trailFirst; trail <= set.trailLast; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const auto decoded = codepage::DecodeStrict(set.codePage, {pair, 2});
                if (!decoded || decoded->size() != 1 || !(IsHan((*decoded)[0]) || IsHangul((*decoded)[0]))) continue;
                if (known.insert((*decoded)[0]).second) ranked.push_back((*decoded)[0]);
            }
    return ranked;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: train <corpus folder> <model file>\n");
        return 2;
    }
    auto languages = corpus::Read(argv[1], "tune");
    // Languages held out of training have nothing on this side.
    std::erase_if(languages, [](const corpus::Language& language) { return language.texts.empty(); });
    const size_t n = plausibility::ClassCount();
    const size_t symbols = plausibility::SymbolCount();

    Model model;
    model.SetRanking({WithCommonSets(Ranked(languages, IsHan), kHanSets), WithCommonSets(Ranked(languages, IsHangul), kHangulSets)});

    // Counts of class pairs of each kind of writing, and of capitals, each
    // language scaled to weigh one.
    // Chinese and Japanese, Korean (which spaces its words), the rest.
    constexpr size_t kKinds = 3;
    auto kindOf = [](const std::string& name) {
        return name == "ja" || name == "zh_CN" || name == "zh_TW" ? 0 : name == "ko" ? 1 : 2;
    };
    std::vector<double> pairs[kKinds], from[kKinds], to[kKinds];
    double languagesOf[kKinds] = {};
    for (size_t k = 0; k < kKinds; ++k) pairs[k].resize(n * n), from[k].resize(n), to[k].resize(n);
    double capitals[4][2] = {};

    for (const auto& language : languages) {
        const size_t kind = kindOf(language.name);
        ++languagesOf[kind];
        std::vector<double> own(n * n);
        double ownCapitals[4][2] = {};
        double total = 0;
        for (const auto& text : language.texts) {
            Symbol previous = plausibility::kBoundary;
            int previousCase = 0;
            auto count = [&](Symbol symbol) {
                ++own[previous * n + symbol];
                ++total;
                previous = symbol;
            };
            plausibility::ForEachCodePoint(text, [&](char32_t c) {
                const Symbol symbol = model.SymbolOf(c);
                const int caseState = plausibility::CaseState(c);
                if (caseState) ++ownCapitals[previousCase][caseState - 1];
                previousCase = plausibility::NextCaseRun(previousCase, caseState);
                count(plausibility::ClassOf(symbol));
            });
            count(plausibility::kBoundary);
        }
        for (size_t i = 0; i < n * n; ++i) {
            pairs[kind][i] += own[i] / total;
            from[kind][i / n] += own[i] / total;
            to[kind][i % n] += own[i] / total;
        }
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < 2; ++k) capitals[s][k] += ownCapitals[s][k] / total;
    }

    // A class after another, by absolute discounting: what was seen, less a
    // little of each kind of follower, which goes to how common each class is
    // at all (so that a context followed by many kinds of class leaves more
    // room for one never seen after it), and that to a floor for classes
    // never seen. Counts are as if each language had kSightings.
    constexpr double kSightings = 1e6;
    constexpr double kDiscount = 0.75;
    constexpr double kFloor = 0.5;
    model.next.resize(kKinds);
    for (size_t k = 0; k < kKinds; ++k) {
        const double mass = languagesOf[k] * kSightings;
        model.next[k].resize(n * n);
        for (size_t a = 0; a < n; ++a) {
            const double context = from[k][a] * kSightings;
            size_t followers = 0;
            for (size_t b = 0; b < n; ++b) followers += pairs[k][a * n + b] > 0;
            for (size_t b = 0; b < n; ++b) {
                const double alone = (to[k][b] * kSightings + kFloor) / (mass + kFloor * static_cast<double>(n));
                const double seen = pairs[k][a * n + b] * kSightings;
                const double p = context == 0 ? alone
                                              : std::max(seen - kDiscount, 0.0) / context +
                                                    kDiscount * static_cast<double>(followers) / context * alone;
                model.next[k][a * n + b] = Eighths(-std::log2(p));
            }
        }
    }
    for (int s = 0; s < 4; ++s) {
        const double all = (capitals[s][0] + capitals[s][1]) * kSightings + 2 * kFloor;
        for (int k = 0; k < 2; ++k)
            model.capital[s][k] = Eighths(-std::log2((capitals[s][k] * kSightings + kFloor) / all));
    }
    // Words in capitals are rarer in what translators write than in what
    // people copy (headings, names, shouting): a capital after a capital
    // costs at most half a bit. A capital after a small letter keeps its cost:
    // misread text is full of those.
    model.capital[2][1] = std::min<uint8_t>(model.capital[2][1], 4);
    model.capital[3][1] = std::min<uint8_t>(model.capital[3][1], 4);

    model.SetLanguages(LearnLanguages(languages, model));

    // A character among its symbol's: as if they were equally common. (A
    // symbol of many characters is one of rare ones, which misread text
    // draws from as it comes; capitals are the capital model's.) A letter or
    // mark of a script no language writes is one among its script's.
    const plausibility::Inventory& inventory = plausibility::TheInventory();
    std::vector<double> span(symbols);
    for (char32_t c = 0; c < 0x10000; ++c)
        if (plausibility::CaseState(c) != 2) ++span[model.SymbolOf(c)];
    for (const auto& run : inventory.beyondBmp) span[run.symbol] += run.last - run.first + 1;
    span[inventory.supplementary] = 0x100000;  // all beyond U+FFFF
    span[inventory.emoji] = 0x1FAFF - 0x1F000 + 1;
    std::map<std::pair<uint8_t, bool>, double> ofScript;  // (script, mark): its symbols' characters
    for (Symbol s = 0; s < symbols; ++s)
        if (inventory.script[s] && model.ByShape(s)) ofScript[{inventory.script[s], inventory.mark[s]}] += span[s];
    model.within.resize(symbols);
    for (Symbol s = 0; s < symbols; ++s) {
        const double among = inventory.script[s] && model.ByShape(s) ? ofScript[{inventory.script[s], inventory.mark[s]}] : span[s];
        model.within[s] = Eighths(std::log2(std::max(1.0, among)));
    }
    LearnKnownWords(languages, model);

    // What a letter of each language's text costs at the most, but for one
    // text in a thousand (of its texts of four letters or more that read
    // best in it): a syllabary's letters cost more than an alphabet's.
    for (size_t l = 0; l < languages.size(); ++l) {
        std::vector<double> perLetter;
        for (const auto& text : languages[l].texts) {
            const plausibility::Language* best = nullptr;
            const double cost = model.LettersCost(text, best);
            double letters = 0;
            plausibility::ForEachCodePoint(text, [&](char32_t c) {
                letters += plausibility::IsLetter(model.SymbolOf(c)) && !model.ByShape(model.SymbolOf(c));
            });
            if (best == &model.languages[l] && letters >= 4) perLetter.push_back(cost / letters);
        }
        std::sort(perLetter.begin(), perLetter.end());
        model.languages[l].usual = perLetter.empty() ? 0 : Eighths(perLetter[perLetter.size() * 999 / 1000]);
    }

    const std::vector<uint8_t> compiled = model.Compile();
    FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(compiled.data(), 1, compiled.size(), out) != compiled.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::fclose(out);
    std::printf("%zu symbols in %zu classes, %zu ideographs and %zu Hangul ranked; %zu bytes written to %s\n", symbols, n,
                model.ranking.han.size(), model.ranking.hangul.size(), compiled.size(), argv[2]);
    for (const auto& language : languages) {
        double bits = 0, units = 0;
        size_t own = 0;
        for (const auto& text : language.texts) {
            const plausibility::Language* best = nullptr;
            bits += model.Cost(text, best), units += static_cast<double>(text.size());
            own += best && best->name == language.name;
        }
        std::printf("  %-6s %6zu texts, %3zu letters, %.2f bits a character, %.2f a letter at most, read best in itself %.0f %%\n",
                    language.name.c_str(), language.texts.size(),
                    model.languages[&language - &languages[0]].letters.size(), bits / units,
                    model.languages[&language - &languages[0]].usual / 8.0,
                    100.0 * own / language.texts.size());
    }
}
