// How well the automatic repair does on real text (eval/corpus.py): each
// language's texts misread in the ways people meet, repaired by
// RepairAutomatically; and the same texts as they are, which it must leave.
//   evaluate <corpus folder> [measure|tune] [--most N] [--through PROGRAM] [--unasked] [--traps FILE]
// "tune" also searches the judgement's thresholds on that side.
// --through cpfix: the texts are repaired by that program instead, a line
// at a time, and what it left or changed is counted (the "not sure"
// column still comes from the ranking).
#include "corpus.h"
#include "wild.h"
#include "engine/auto_repair.h"
#include "engine/codepage.h"
#include "engine/plausibility.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

namespace {

constexpr size_t kLong = 20;  // characters: a sentence, not a word or two

struct Scenario {
    std::string name;
    Layers layers;  // in the order they happened
};

Misreading M(int32_t real, int32_t readAs) { return {readAs, real}; }

// The code page each language's Windows reads text in, where it is not
// Windows-1252.
const std::map<std::string, int32_t> kAnsi = {
    {"ru", 1251}, {"uk", 1251}, {"bg", 1251}, {"sr", 1251}, {"mk", 1251}, {"be", 1251}, {"kk", 1251},
    {"mn", 1251}, {"pl", 1250}, {"cs", 1250}, {"hu", 1250}, {"sk", 1250}, {"sl", 1250}, {"hr", 1250},
    {"ro", 1250}, {"el", 1253}, {"tr", 1254}, {"he", 1255}, {"yi", 1255}, {"ar", 1256}, {"fa", 1256},
    {"ur", 1256}, {"lt", 1257}, {"lv", 1257}, {"et", 1257}, {"vi", 1258}, {"th", 874},  {"ja", 932},
    {"zh_CN", 936}, {"ko", 949}, {"zh_TW", 950},
};

// A code page as the scenarios name it: its number, or its name for the
// two-byte ones.
std::string Short(int32_t codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ? CodePageName(codePage)
                                                                                    : std::to_string(codePage);
}

std::vector<Scenario> ScenariosOf(const std::string& language)
{
    std::vector<Scenario> s = {
        {"UTF-8 as 1252", {M(65001, 1252)}},
        {"UTF-8 as Latin-1", {M(65001, 28591)}},
        {"UTF-8 as 1251", {M(65001, 1251)}},
        {"UTF-8 twice", {M(65001, 1252), M(65001, 1252)}},
        {"UTF-8 three times", {M(65001, 1252), M(65001, 1252), M(65001, 1252)}},
    };
    auto add = [&](std::string name, Layers layers) { s.push_back({std::move(name), std::move(layers)}); };
    const auto found = kAnsi.find(language);
    const int32_t ansi = found == kAnsi.end() ? 1252 : found->second;
    const std::vector<int32_t> readAs(ReadAsCodePages().begin(), ReadAsCodePages().end());
    // UTF-8 read in the language's own code page, where text is tried as read in it.
    if (ansi != 1251 && ansi != 1252 && std::count(readAs.begin(), readAs.end(), ansi))
        add("UTF-8 as " + Short(ansi), {M(65001, ansi)});
    if (language == "ru" || language == "uk" || language == "bg" || language == "sr") {
        add("1251 as 1252", {M(1251, 1252)});
        add("1251 as Latin-1", {M(1251, 28591)});
        add("1251 as 866", {M(1251, 866)});
        add("1251 as KOI8-R", {M(1251, 20866)});
        add("866 as 1251", {M(866, 1251)});
        add("KOI8-R as 1251", {M(20866, 1251)});
    }
    // The language's own code page read as Western.
    if (ansi != 1251 && ansi != 1252) add(Short(ansi) + " as 1252", {M(ansi, 1252)});
    if (ansi == 1250) add("ISO 8859-2 as Latin-1", {M(28592, 28591)});
    if (ansi == 932 || ansi == 936 || ansi == 949 || ansi == 950) add(Short(ansi) + " as Latin-1", {M(ansi, 28591)});
    // Western text read on a Russian Windows, and in a console.
    if (language == "de" || language == "fr" || language == "es" || language == "pt") {
        add("1252 as 1251", {M(1252, 1251)});
        add("1252 as 850", {M(1252, 850)});
        add("1252 as 437", {M(1252, 437)});
    }
    return s;
}

std::optional<std::u16string> MisreadAll(const std::u16string& text, const Layers& layers)
{
    std::u16string current = text;
    for (const Misreading& layer : layers) {
        const auto misread = Misread(current, layer);
        if (!misread) return std::nullopt;
        current = *misread;
    }
    return current;
}

// What one text came to, misread or as it was: what the automatic repair
// made of it, and its ranking (for searching the judgement's thresholds).
struct Trial {
    wild::Case made;  // the input, and what a repair should give back
    std::u16string best;
    bool misread;   // false: the text as it was
    bool longText;  // kLong characters or more
    Evidence evidence;  // of the text judged: which of the judgement's thresholds apply
    double gain, lead;
    bool bestIsRight;
    double perCharacter;  // the cost of the text judged, a unit
    double bestPerCharacter = 0;  // the best candidate's letters' cost a letter
    bool readsAsWords = true;     // the best candidate's letters make words
    bool plausible = true;        // the best candidate is a repair at all (PlausibleRepair)
    bool knownWords = false;      // the best candidate makes known words (MakesKnownWords)
    Verdict verdict = Verdict::LooksRight;  // the automatic repair's
    std::u16string repaired;                // the automatic repair's, when Repaired
    Layers named;                           // the misreading it named
    // The misreading named makes the input of the text in as many layers as
    // made it, or fewer (UTF-8 read as Latin-1 or as Windows-1252, alike).
    bool namedRight = true;
};

bool Taken(const Trial& t, const Judgement& j)
{
    const bool known = t.knownWords && t.gain >= j.knownGain && t.lead >= j.knownLead;
    return ((t.gain >= j.gain[t.evidence] && t.lead >= j.lead[t.evidence]) || known) && t.plausible;
}

// What came of a trial: by the automatic repair itself, or (for the search
// of thresholds) by its ranking under another judgement.
struct Outcome {
    bool taken, right, notSure;
};

Outcome Judge(const Trial& t, const Judgement& j, bool actual)
{
    if (actual)
        return {t.verdict == Verdict::Repaired, t.misread && wild::Recovers(t.repaired, t.made),
                t.verdict == Verdict::NotSure};
    const bool taken = Taken(t, j);
    return {taken, t.bestIsRight, !taken && t.gain >= j.doubt};
}

struct Tally {
    size_t texts = 0, exact = 0, wrong = 0, notSure = 0;
    void Add(const Outcome& o)
    {
        ++texts;
        if (o.taken && o.right) ++exact;
        else if (o.taken) ++wrong;
        else if (o.notSure) ++notSure;
    }
};

// The letters' cost of a text, a letter.
double LettersPerLetter(std::u16string_view text)
{
    const auto& model = plausibility::ShippedModel();
    const plausibility::Language* language = nullptr;
    size_t letters = 0;
    plausibility::ForEachCodePoint(text, [&](char32_t c) { letters += plausibility::IsLetter(model.SymbolOf(c)); });
    return model.LettersCost(text, language) / static_cast<double>(std::max<size_t>(1, letters));
}

// Set when the texts are repaired by a program (--through) instead.
bool through = false;
// --unasked: as a repair nobody asked for (text as it is copied) is judged.
Asking asking = Asking::Asked;

Trial Try(const wild::Case& made, bool misread)
{
    const std::u16string& input = made.input;
    const Ranking r = RankRepairs(input);
    Trial t{made, {}, misread, made.truth.size() >= kLong, EvidenceOf(input), 0, 1e9, !misread,
            r.cost / static_cast<double>(std::max<size_t>(1, input.size()))};
    if (!r.candidates.empty()) {
        // A long text is judged by a part: what the best does to the whole.
        const std::optional<AutoRepair> whole = UndoWhole(input, r);
        t.best = whole ? whole->text : u"(not this misreading throughout)";
        t.gain = r.cost - r.candidates[0].cost;
        if (r.candidates.size() > 1) t.lead = r.candidates[1].cost - r.candidates[0].cost;
        t.bestIsRight = misread && wild::Recovers(t.best, made);
        t.bestPerCharacter = LettersPerLetter(r.candidates[0].text);
        t.readsAsWords = ReadsAsWords(r.candidates[0]);
        t.plausible = PlausibleRepair(r.judged, r.candidates[0]);
        t.knownWords = MakesKnownWords(r.judged, r.candidates[0].text);
    }
    if (!through) {
        AutoRepair actual = RepairAutomatically(input, asking);
        t.verdict = actual.verdict;
        t.repaired = std::move(actual.text);
        t.named = std::move(actual.layers);
    } else {
        t.verdict = r.verdict == Verdict::Repaired ? Verdict::NotSure : r.verdict;  // till the program says
    }
    return t;
}

// The languages the goals are set for: the others are learnt and measured
// all the same (their right texts must be left alone too).
bool Scored(const std::string& language)
{
    static const std::set<std::string> scored = {
        "ru", "uk", "bg", "sr", "el", "pl", "cs", "hu", "de", "fr", "es", "pt", "tr", "he", "lt", "ja", "zh_CN",
        "zh_TW", "ko", "ar", "fa", "ur", "th", "vi", "hi", "ne", "mr", "bn", "as", "pa", "gu", "or", "ta", "te",
        "kn", "ml", "si", "km", "ka", "hy", "am", "ti", "kk", "mn", "ug", "ps", "yi", "lo", "my", "dz", "dv",
        "chr", "iu"};
    return scored.count(language) > 0;
}

// Text of ASCII and Latin-1's letters alone (ZURÜCK, café, Ærø), which the
// repair must never change, whatever its language.
bool Latin1Letters(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) {
        return c < 0x80 || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
    });
}

// Every trial's text through the program, a line in a file for each of its
// lines, as a user runs it: what it made of each is the repair taken, or none.
template <typename Trials>
void RepairThrough(const std::string& program, Trials& trials)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::filesystem::path in = folder / ("evaluate-" + std::to_string(getpid()) + ".txt");
    const std::filesystem::path out = folder / ("evaluate-" + std::to_string(getpid()) + ".out");
    {
        std::ofstream file(in, std::ios::binary);
        for (auto& [language, scenarios] : trials)
            for (auto& [scenario, list] : scenarios)
                for (const Trial& t : list) file << corpus::ToUtf8(t.made.input) << '\n';
    }
    const std::string command = "'" + program + "' '" + in.string() + "' > '" + out.string() + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "%s did not end well\n", program.c_str());
    std::ifstream file(out, std::ios::binary);
    for (auto& [language, scenarios] : trials)
        for (auto& [scenario, list] : scenarios)
            for (Trial& t : list) {
                std::string made, line;
                for (size_t lines = std::count(t.made.input.begin(), t.made.input.end(), u'\n') + 1; lines-- > 0;) {
                    std::getline(file, line);
                    made += line + (lines ? "\n" : "");
                }
                const std::u16string repaired = corpus::FromUtf8(made);
                if (repaired == t.made.input) continue;
                t.verdict = Verdict::Repaired;
                t.repaired = repaired;
            }
    std::filesystem::remove(in);
    std::filesystem::remove(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: evaluate <corpus folder> [measure|tune] [--most N]\n");
        return 2;
    }
    const std::string side = argc > 2 ? argv[2] : "measure";
    size_t most = 1500;
    Judgement judgement = kJudgement;  // --judge <gain> <lead>: another one to report with (by the ranking alone)
    bool judged = false;
    std::string showLanguage, showScenario, only;  // --only <language>: that one alone
    std::string program;  // --through <program>
    std::string traps;    // --traps <file>: right texts written down from the known traps, one a line
    const bool showWrong = std::getenv("SHOW_WRONG") != nullptr;  // --show <language> <scenario>: the texts that were not repaired
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unasked") == 0) asking = Asking::Unasked;
        if (i + 1 >= argc) break;  // the rest take a value
        if (std::strcmp(argv[i], "--most") == 0) most = std::stoul(argv[i + 1]);
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
        if (std::strcmp(argv[i], "--through") == 0) program = argv[i + 1], through = true;
        if (std::strcmp(argv[i], "--traps") == 0) traps = argv[i + 1];
        if (std::strcmp(argv[i], "--show") == 0 && i + 2 < argc) showLanguage = argv[i + 1], showScenario = argv[i + 2];
        // --judge <tier> <gain> <lead>: tiers by the characters above ASCII: short texts of 1-4, 1, 2-4,
        // 5-9, 10 and more
        if (std::strcmp(argv[i], "--judge") == 0 && i + 3 < argc) {
            const int tier = std::stoi(argv[i + 1]);
            judgement.gain[tier] = std::stod(argv[i + 2]), judgement.lead[tier] = std::stod(argv[i + 3]);
            judged = true;
        }
        if (std::strcmp(argv[i], "--known") == 0 && i + 2 < argc) {
            judgement.knownGain = std::stod(argv[i + 1]), judgement.knownLead = std::stod(argv[i + 2]);
            judged = true;
        }
    }
    auto show = [&](const std::string& language, const std::string& scenario, const std::u16string& truth,
                    const std::u16string& input) {
        if (language != showLanguage || scenario != showScenario) return;
        const Ranking r = RankRepairs(input);
        const bool right = r.verdict == Verdict::Repaired && r.candidates[0].text == truth;
        if (right || (scenario == "as it was" && r.verdict != Verdict::Repaired)) return;
        std::printf("%s\n  input %.1f: %s\n", corpus::ToUtf8(truth).c_str(), r.cost, corpus::ToUtf8(input).c_str());
        for (size_t i = 0; i < std::min<size_t>(3, r.candidates.size()); ++i)
            std::printf("  %.1f %s: %s\n", r.candidates[i].cost, Describe(r.candidates[i].layers).c_str(),
                        corpus::ToUtf8(r.candidates[i].text).c_str());
    };

    // Every trial, by language and scenario ("as it was" for the texts as they were).
    std::map<std::string, std::map<std::string, std::vector<Trial>>> trials;
    std::map<std::string, size_t> notWhole;  // of a misreading into a two-byte code page, the texts it does not read whole
    for (const auto& language : corpus::Read(argv[1], side)) {
        if (!only.empty() && language.name != only) continue;
        // An even spread of the texts, the same every run.
        std::vector<const std::u16string*> texts;
        const size_t step = std::max<size_t>(1, language.texts.size() / most);
        for (size_t i = 0; i < language.texts.size() && texts.size() < most; i += step) texts.push_back(&language.texts[i]);
        auto& own = trials[language.name];
        for (const auto* text : texts) {
            own["as it was"].push_back(Try({*text, *text}, false));
            show(language.name, "as it was", *text, *text);
        }
        for (const Scenario& scenario : ScenariosOf(language.name)) {
            for (const auto* text : texts) {
                const auto misread = MisreadAll(*text, scenario.layers);
                // Not this misreading's (a two-byte code page that does not read
                // every byte as a character: counted), or it changes nothing.
                if (!misread && scenario.layers.front().readAs != 28591 &&
                    !codepage::IsSingleByte(scenario.layers.front().readAs))
                    ++notWhole[language.name + " " + scenario.name];
                if (!misread || *misread == *text) continue;
                Trial& t = own[scenario.name].emplace_back(Try({*misread, *text}, true));
                if (t.verdict == Verdict::Repaired && t.repaired == *text)
                    t.namedRight = t.named.size() <= scenario.layers.size() && MisreadAll(*text, t.named) == misread;
                show(language.name, scenario.name, *text, *misread);
            }
        }
        const bool latin = !kAnsi.contains(language.name) || kAnsi.at(language.name) == 1250 ||
                           kAnsi.at(language.name) == 1254 || kAnsi.at(language.name) == 1257;
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::u16string& text = *texts[i];
            auto add = [&](const std::string& name, const std::optional<wild::Case>& made) {
                if (!made || made->input == made->truth) return;
                own[name].push_back(Try(*made, true));
                show(language.name, name, made->truth, made->input);
            };
            add("wild: bytes dropped", wild::LostBytes(text, std::nullopt));
            add("wild: bytes as ?", wild::LostBytes(text, u'?'));
            add("wild: bytes as U+FFFD", wild::LostBytes(text, u'\uFFFD'));
            add("wild: no-break space plain", wild::PlainSpaces(text));
            add("wild: U+FFFD, spaces plain", wild::LostBytesSpacesPlain(text));
            if (i + 1 < texts.size()) add("wild: a misread line", wild::MisreadLine(text, *texts[i + 1]));
            if (i + 1 < texts.size()) add("wild: lines misread two ways", wild::LinesMisreadTwoWays(text, *texts[i + 1]));
            add("wild: a misread word", wild::MisreadWord(text));
            add("wild: CESU-8 as 1252", wild::Cesu8(text, i, 1252));
            add("wild: CESU-8 as Latin-1", wild::Cesu8(text, i, 28591));
            if (latin) add("wild: C1 controls", wild::C1Controls(text));
        }
        std::fprintf(stderr, "%s done\n", language.name.c_str());
    }

    if (!traps.empty()) {
        std::ifstream file(traps);
        for (std::string line; std::getline(file, line);)
            if (!line.empty())
                trials["traps"]["as it was"].push_back(Try({corpus::FromUtf8(line), corpus::FromUtf8(line)}, false));
    }
    if (through) RepairThrough(program, trials);
    for (const auto& [name, count] : notWhole) {
        const auto space = name.find(' ');
        const size_t whole = trials[name.substr(0, space)][name.substr(space + 1)].size();
        std::printf("%s: %zu of %zu texts read whole\n", name.c_str(), whole, whole + count);
    }

    auto report = [&](const Judgement& j, bool print, bool actual) {
        size_t cleanTexts = 0, cleanChanged = 0, latinChanged = 0, shortWrong = 0, longWrong = 0, failing = 0;
        size_t wildTexts = 0, wildExact = 0, exactRepairs = 0, misnamed = 0;
        wild::Told told;  // of the characters texts in the wild lost, by the repairs taken
        double worst = 1;
        for (const auto& [language, scenarios] : trials) {
            for (const auto& [scenario, list] : scenarios) {
                Tally longs, shorts;
                const bool inTheWild = scenario.starts_with("wild");
                if (inTheWild && !actual) continue;  // repaired in parts, which the ranking alone does not show
                for (const Trial& t : list) {
                    (t.longText ? longs : shorts).Add(Judge(t, j, actual));
                    if (print && std::getenv("SHOW_MISSED") && t.misread && t.bestIsRight && !Taken(t, j) &&
                        t.longText && language == std::getenv("SHOW_MISSED"))
                        std::printf("MISSED %s tier %d gain %.1f lead %.1f words %d known %d: %s\n", scenario.c_str(),
                                    int(t.evidence), t.gain, t.lead, int(t.readsAsWords), int(t.knownWords), corpus::ToUtf8(t.made.truth).c_str());
                    const Outcome o = Judge(t, j, actual);
                    if (actual && o.taken) wild::Recovers(t.repaired, t.made, &told);
                    if (actual && o.taken && o.right && !inTheWild && t.misread) {
                        ++exactRepairs;
                        misnamed += !t.namedRight;
                        if (print && showWrong && !t.namedRight)
                            std::printf("MISNAMED %s %s %s: %s\n", language.c_str(), scenario.c_str(),
                                        corpus::ToUtf8(t.made.input).c_str(), Describe(t.named).c_str());
                    }
                    if (print && showWrong && o.taken && !o.right)
                        std::printf("WRONG %s %s %s: gain %.1f lead %.1f -> %s\n", language.c_str(), scenario.c_str(),
                                    corpus::ToUtf8(t.made.truth).c_str(), t.gain, t.lead,
                                    corpus::ToUtf8(actual ? t.repaired : t.best).c_str());
                }
                const bool clean = scenario == "as it was";
                if (clean) {
                    cleanTexts += longs.texts + shorts.texts;
                    cleanChanged += longs.wrong + shorts.wrong;
                    for (const Trial& t : list) latinChanged += Judge(t, j, actual).taken && Latin1Letters(t.made.truth);
                } else if (inTheWild) {
                    wildTexts += longs.texts;
                    wildExact += longs.exact;
                    shortWrong += shorts.wrong;
                    longWrong += longs.wrong;
                } else {
                    shortWrong += shorts.wrong;
                    longWrong += longs.wrong;
                    const double rate = longs.texts ? double(longs.exact) / longs.texts : 1;
                    if (Scored(language)) {
                        worst = std::min(worst, rate);
                        failing += rate < 0.97;
                    }
                }
                if (print) {
                    auto pct = [](size_t a, size_t b) { return b ? 100.0 * a / b : 100.0; };
                    if (clean)
                        std::printf("| %s | %s | %zu | changed %zu | | %zu | changed %zu |\n", language.c_str(),
                                    scenario.c_str(), longs.texts, longs.wrong, shorts.texts, shorts.wrong);
                    else
                        std::printf("| %s | %s | %zu | %.1f %% exact | %zu wrong, %zu not sure | %zu | %.1f %% exact, %zu wrong |\n",
                                    language.c_str(), scenario.c_str(), longs.texts, pct(longs.exact, longs.texts),
                                    longs.wrong, longs.notSure, shorts.texts, pct(shorts.exact, shorts.texts),
                                    shorts.wrong);
                }
            }
        }
        if (print)
            std::printf("\ncorrect texts changed: %zu of %zu (1 in %.0f); in Latin-1 languages: %zu; short texts "
                        "repaired wrongly: %zu, longer ones: %zu; of the languages scored, worst exact rate %.1f %%, cases under "
                        "97 %%: %zu\n",
                        cleanChanged, cleanTexts, cleanChanged ? double(cleanTexts) / cleanChanged : 0.0,
                        latinChanged, shortWrong, longWrong, 100 * worst, failing);
        if (print && wildTexts)
            std::printf("in the wild: %.1f %% of %zu texts of %zu+ repaired exactly\n", 100.0 * wildExact / wildTexts,
                        wildTexts, kLong);
        if (print && actual && !through)
            std::printf("misreadings named, of the exact repairs: %zu, %zu named by one that does not make the text "
                        "or by more layers than made it\n",
                        exactRepairs, misnamed);
        if (print && told.right + told.wrong + told.unknown)
            std::printf("characters lost, of the repairs taken: %zu told right, %zu told wrongly, %zu left as U+FFFD\n",
                        told.right, told.wrong, told.unknown);
        // A score for the search: the goals first, then the rate: correct
        // text left alone, no wrong repair of a short text, 97 % repaired in
        // every case; then few wrong repairs.
        return cleanChanged * 1e4 + latinChanged * 1e5 + shortWrong * 1e3 + failing * 1e3 + longWrong * 20 - 100 * worst;
    };

    // How much texts cost a character, as they were and misread.
    std::vector<double> clean, misread;
    for (const auto& [language, scenarios] : trials)
        for (const auto& [scenario, list] : scenarios)
            for (const Trial& t : list) (t.misread ? misread : clean).push_back(t.perCharacter);
    std::vector<double> rightRepairs;
    for (const auto& [language, scenarios] : trials)
        for (const auto& [scenario, list] : scenarios)
            for (const Trial& t : list)
                if (t.misread && t.bestIsRight) rightRepairs.push_back(t.bestPerCharacter);
    std::sort(rightRepairs.begin(), rightRepairs.end());
    std::sort(clean.begin(), clean.end());
    std::sort(misread.begin(), misread.end());
    auto at = [](const std::vector<double>& v, double q) { return v.empty() ? 0 : v[static_cast<size_t>(q * (v.size() - 1))]; };
    std::printf("bits a character, as they were: median %.1f, 99 %% %.1f, 99.9 %% %.1f; misread: 1 %% %.1f, 10 %% %.1f, "
                "median %.1f\n",
                at(clean, 0.5), at(clean, 0.99), at(clean, 0.999), at(misread, 0.01), at(misread, 0.1), at(misread, 0.5));
    std::printf("letters' bits a letter of right repairs: median %.1f, 99 %% %.1f, 99.9 %% %.1f, most %.1f\n",
                at(rightRepairs, 0.5), at(rightRepairs, 0.99), at(rightRepairs, 0.999), at(rightRepairs, 1));

    if (side == "tune" && std::getenv("SEARCH")) {
        // Each tier of evidence meets thresholds of its own: each pair is
        // searched with the others held, twice round.
        Judgement best = judgement;
        for (int round = 0; round < 2; ++round)
            for (int tier = kEvidenceTiers; tier-- > 0;)
                for (double gain = 4; gain <= 60; gain += 2)
                    for (double lead = 4; lead <= 30; lead += 1) {
                        Judgement j = best;
                        j.gain[tier] = gain, j.lead[tier] = lead;
                        if (report(j, false, false) < report(best, false, false)) best = j;
                    }
        std::printf("best judgement on the tuning side, by characters above ASCII (short texts of 1-4, 1, 2-4, 5-9, "
                    "10+): gain %.0f %.0f %.0f %.0f %.0f, lead %.0f %.0f %.0f %.0f %.0f\n\n",
                    best.gain[0], best.gain[1], best.gain[2], best.gain[3], best.gain[4], best.lead[0], best.lead[1],
                    best.lead[2], best.lead[3], best.lead[4]);
        report(best, true, false);
        return 0;
    }
    std::printf("| language | misreading | texts of %zu+ | repaired | otherwise | shorter texts | repaired |\n", kLong);
    std::printf("|---|---|---:|---|---|---:|---|\n");
    report(judgement, true, !judged);
}
