// How well the automatic repair does on real text (eval/corpus.py): each
// language's texts misread in the ways people meet, repaired by
// RepairAutomatically; and the same texts as they are, which it must leave.
//   evaluate <corpus folder> [measure|tune] [--most N] [--through PROGRAM]
// "tune" also searches the judgement's thresholds on that side.
// --through cpfix: the texts are repaired by that program instead, one a
// line, and what it left or changed is counted (the "not sure" column
// still comes from the ranking).
#include "corpus.h"
#include "engine/auto_repair.h"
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

std::vector<Scenario> ScenariosOf(const std::string& language)
{
    std::vector<Scenario> s = {
        {"UTF-8 as 1252", {M(65001, 1252)}},
        {"UTF-8 as Latin-1", {M(65001, 28591)}},
        {"UTF-8 as 1251", {M(65001, 1251)}},
        {"UTF-8 twice", {M(65001, 1252), M(65001, 1252)}},
    };
    auto add = [&](std::string name, Layers layers) { s.push_back({std::move(name), std::move(layers)}); };
    if (language == "ru" || language == "uk" || language == "bg" || language == "sr") {
        add("1251 as 1252", {M(1251, 1252)});
        add("1251 as Latin-1", {M(1251, 28591)});
        add("1251 as 866", {M(1251, 866)});
        add("1251 as KOI8-R", {M(1251, 20866)});
        add("866 as 1251", {M(866, 1251)});
        add("KOI8-R as 1251", {M(20866, 1251)});
    }
    if (language == "pl" || language == "cs" || language == "hu") add("1250 as 1252", {M(1250, 1252)});
    if (language == "el") add("1253 as 1252", {M(1253, 1252)});
    if (language == "tr") add("1254 as 1252", {M(1254, 1252)});
    if (language == "lt") add("1257 as 1252", {M(1257, 1252)});
    if (language == "he") add("1255 as 1252", {M(1255, 1252)});
    const std::map<std::string, int32_t> doubleByte = {{"ja", 932}, {"zh_CN", 936}, {"zh_TW", 950}, {"ko", 949}};
    if (const auto cp = doubleByte.find(language); cp != doubleByte.end()) {
        add(CodePageName(cp->second) + " as 1252", {M(cp->second, 1252)});
        add(CodePageName(cp->second) + " as Latin-1", {M(cp->second, 28591)});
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

// What one text came to, misread or as it was.
struct Trial {
    std::u16string truth, best;
    bool misread;   // false: the text as it was
    bool longText;  // kLong characters or more
    Evidence evidence;  // of the text judged: which of the judgement's thresholds apply
    double gain, lead;
    bool bestIsRight;
    double perCharacter;  // the cost of the text judged, a unit
    double bestPerCharacter = 0;  // the best candidate's letters' cost a letter
    bool readsAsWords = true;     // the best candidate's letters make words
    bool couldBeMisread = true;   // the text judged (CouldBeMisread)
    std::u16string input;
    int through = -1;  // with --through: 1 when the program changed the text, 0 when it left it
};

bool Taken(const Trial& t, const Judgement& j)
{
    if (t.through >= 0) return t.through == 1;
    return t.gain >= j.gain[t.evidence] && t.lead >= j.lead[t.evidence] && t.readsAsWords && t.couldBeMisread;
}

struct Tally {
    size_t texts = 0, exact = 0, wrong = 0, notSure = 0;
    void Add(const Trial& t, const Judgement& j)
    {
        ++texts;
        const bool taken = Taken(t, j);
        if (taken && t.bestIsRight && t.misread) ++exact;
        else if (taken) ++wrong;
        else if (t.gain >= j.doubt) ++notSure;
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

Trial Try(const std::u16string& truth, const std::u16string& input, bool misread)
{
    const Ranking r = RankRepairs(input);
    Trial t{truth, {}, misread, truth.size() >= kLong, EvidenceOf(input), 0, 1e9, !misread,
            r.cost / static_cast<double>(std::max<size_t>(1, input.size()))};
    t.input = input;
    if (!r.candidates.empty()) {
        // A long text is judged by a part: what the best does to the whole.
        const std::optional<AutoRepair> whole = UndoWhole(input, r);
        t.best = whole ? whole->text : u"(not this misreading throughout)";
        t.gain = r.cost - r.candidates[0].cost;
        if (r.candidates.size() > 1) t.lead = r.candidates[1].cost - r.candidates[0].cost;
        t.bestIsRight = misread && t.best == truth;
        t.bestPerCharacter = LettersPerLetter(r.candidates[0].text);
        t.readsAsWords = ReadsAsWords(r.candidates[0].text);
        t.couldBeMisread = CouldBeMisread(r.judged);
    }
    return t;
}

// The languages the goals are set for.
bool Scored(const std::string& language)
{
    static const std::set<std::string> scored = {"ru", "uk", "bg", "sr", "el", "pl", "cs", "hu", "de", "fr",
                                                 "es", "pt", "tr", "he", "lt", "ja", "zh_CN", "zh_TW", "ko"};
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

// Every trial's text through the program, one a line in a file, as a user
// runs it: what it made of each is the repair taken, or none.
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
                for (const Trial& t : list) file << corpus::ToUtf8(t.input) << '\n';
    }
    const std::string command = "'" + program + "' '" + in.string() + "' > '" + out.string() + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "%s did not end well\n", program.c_str());
    std::ifstream file(out, std::ios::binary);
    for (auto& [language, scenarios] : trials)
        for (auto& [scenario, list] : scenarios)
            for (Trial& t : list) {
                std::string line;
                std::getline(file, line);
                const std::u16string made = corpus::FromUtf8(line);
                t.through = made != t.input;
                if (!t.through) continue;  // the ranking's best stays, for the figures of the model
                t.best = made;
                t.bestIsRight = t.misread && made == t.truth;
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
    Judgement judgement = kJudgement;  // --judge <gain> <lead>: another one to report with
    std::string showLanguage, showScenario, only;  // --only <language>: that one alone
    std::string through;  // --through <program>
    const bool showWrong = std::getenv("SHOW_WRONG") != nullptr;  // --show <language> <scenario>: the texts that were not repaired
    for (int i = 3; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--most") == 0) most = std::stoul(argv[i + 1]);
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
        if (std::strcmp(argv[i], "--through") == 0) through = argv[i + 1];
        if (std::strcmp(argv[i], "--show") == 0 && i + 2 < argc) showLanguage = argv[i + 1], showScenario = argv[i + 2];
        // --judge <tier> <gain> <lead>: tiers by the characters above ASCII: 1, 2-4, 5-9, 10 and more
        if (std::strcmp(argv[i], "--judge") == 0 && i + 3 < argc) {
            const int tier = std::stoi(argv[i + 1]);
            judgement.gain[tier] = std::stod(argv[i + 2]), judgement.lead[tier] = std::stod(argv[i + 3]);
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
    for (const auto& language : corpus::Read(argv[1], side)) {
        if (!only.empty() && language.name != only) continue;
        // An even spread of the texts, the same every run.
        std::vector<const std::u16string*> texts;
        const size_t step = std::max<size_t>(1, language.texts.size() / most);
        for (size_t i = 0; i < language.texts.size() && texts.size() < most; i += step) texts.push_back(&language.texts[i]);
        auto& own = trials[language.name];
        for (const auto* text : texts) {
            own["as it was"].push_back(Try(*text, *text, false));
            show(language.name, "as it was", *text, *text);
        }
        for (const Scenario& scenario : ScenariosOf(language.name)) {
            for (const auto* text : texts) {
                const auto misread = MisreadAll(*text, scenario.layers);
                if (!misread || *misread == *text) continue;  // not this misreading's, or it changes nothing
                own[scenario.name].push_back(Try(*text, *misread, true));
                show(language.name, scenario.name, *text, *misread);
            }
        }
        std::fprintf(stderr, "%s done\n", language.name.c_str());
    }

    if (!through.empty()) RepairThrough(through, trials);

    auto report = [&](const Judgement& j, bool print) {
        size_t cleanTexts = 0, cleanChanged = 0, latinChanged = 0, shortWrong = 0, longWrong = 0, failing = 0;
        double worst = 1;
        for (const auto& [language, scenarios] : trials) {
            for (const auto& [scenario, list] : scenarios) {
                Tally longs, shorts;
                for (const Trial& t : list) {
                    (t.longText ? longs : shorts).Add(t, j);
                    if (print && std::getenv("SHOW_MISSED") && t.misread && t.bestIsRight && !Taken(t, j) &&
                        t.longText && language == std::getenv("SHOW_MISSED"))
                        std::printf("MISSED %s tier %d gain %.1f lead %.1f words %d: %s\n", scenario.c_str(),
                                    int(t.evidence), t.gain, t.lead, int(t.readsAsWords), corpus::ToUtf8(t.truth).c_str());
                    if (print && showWrong && !t.bestIsRight && Taken(t, j))
                        std::printf("WRONG %s %s %s: gain %.1f lead %.1f -> %s\n", language.c_str(), scenario.c_str(),
                                    corpus::ToUtf8(t.truth).c_str(), t.gain, t.lead, corpus::ToUtf8(t.best).c_str());
                }
                const bool clean = scenario == "as it was";
                if (clean) {
                    cleanTexts += longs.texts + shorts.texts;
                    cleanChanged += longs.wrong + shorts.wrong;
                    for (const Trial& t : list) latinChanged += Taken(t, j) && Latin1Letters(t.truth);
                } else {
                    shortWrong += shorts.wrong;
                    longWrong += longs.wrong;
                    const double rate = longs.texts ? double(longs.exact) / longs.texts : 1;
                    if (Scored(language)) {
                        worst = std::min(worst, rate);
                        failing += rate < 0.95;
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
                        "95 %%: %zu\n",
                        cleanChanged, cleanTexts, cleanChanged ? double(cleanTexts) / cleanChanged : 0.0,
                        latinChanged, shortWrong, longWrong, 100 * worst, failing);
        // A score for the search: the goals first, then the rate.
        // The goals first: correct text left alone, no wrong repair of a
        // short text, 95 % repaired in every case; then few wrong repairs.
        return (cleanChanged * 200 <= cleanTexts ? 0 : 1e6) + latinChanged * 1e4 + shortWrong * 1e3 + failing * 1e3 +
               longWrong * 20 - 100 * worst;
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
                        if (report(j, false) < report(best, false)) best = j;
                    }
        std::printf("best judgement on the tuning side, by characters above ASCII (1, 2-4, 5-9, 10+): gain %.0f %.0f "
                    "%.0f %.0f, lead %.0f %.0f %.0f %.0f\n\n",
                    best.gain[0], best.gain[1], best.gain[2], best.gain[3], best.lead[0], best.lead[1], best.lead[2],
                    best.lead[3]);
        report(best, true);
        return 0;
    }
    std::printf("| language | misreading | texts of %zu+ | repaired | otherwise | shorter texts | repaired |\n", kLong);
    std::printf("|---|---|---:|---|---|---:|---|\n");
    report(judgement, true);
}
