// The ranking of a text, every candidate with its cost: for looking into
// what the automatic repair makes of a text.
//   rank <text>...   (UTF-8)
//   rank -           each line of standard input, every cost to the
//                    thousandth of a bit: two engines that rank alike print alike
#include "corpus.h"
#include "engine/auto_repair.h"
#include "engine/plausibility.h"

#include <cstdio>
#include <iostream>

namespace {

// Indexed by a Verdict cast to int, so the order here must match the enumerators'; a verdict
// without an entry would read past the end.
const char* const kVerdicts[] = {"repaired", "looks right", "not sure"};

// Each input line gives one unindented row, then tab-led rows for its candidates and a last one
// marked "=" for the automatic repair. An empty line is ranked like the others.
void RankEachLine()
{
    for (std::string line; std::getline(std::cin, line);) {
        const std::u16string text = corpus::FromUtf8(line);
        const Ranking r = RankRepairs(text);
        std::printf("%s\t%s\t%.3f\n", line.c_str(), kVerdicts[static_cast<int>(r.verdict)], r.cost);
        for (const Candidate& c : r.candidates)
            std::printf("\t%.3f\t%s\t%s\n", c.cost, Describe(c.layers).c_str(), corpus::ToUtf8(c.text).c_str());
        // A call of its own, apart from the ranking above, so both verdicts are printed and can be
        // compared.
        const AutoRepair repair = RepairAutomatically(text);
        std::printf("\t= %s %s\n", kVerdicts[static_cast<int>(repair.verdict)], corpus::ToUtf8(repair.text).c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Only a lone "-" means standard input; beside other arguments it is ranked as text.
    if (argc == 2 && std::string(argv[1]) == "-") {
        RankEachLine();
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        const std::u16string text = corpus::FromUtf8(argv[i]);
        const Ranking r = RankRepairs(text);
        // Shows r.judged, not the argument: a long text is judged by a part, and the cost and tier
        // belong to that part.
        std::printf("%s: %s, cost %.1f, evidence tier %d\n", corpus::ToUtf8(r.judged).c_str(),
                    kVerdicts[static_cast<int>(r.verdict)], r.cost, static_cast<int>(EvidenceOf(r.judged)));
        const auto& model = plausibility::ShippedModel();
        auto parts = [&](std::u16string_view t) {
            const plausibility::Language* language = nullptr;
            // Kept out of the printf because it may set language, and the order in which arguments
            // are evaluated is not fixed.
            const double letters = model.LettersCost(t, language);
            std::printf(" [classes %.1f, letters %.1f in %s]", model.ClassesCost(t), letters,
                        language ? language->name.c_str() : "-");
        };
        std::printf("  as it is");
        parts(r.judged);
        std::printf("\n");
        const AutoRepair repair = RepairAutomatically(text);
        // The joined string is a temporary that lives until the whole printf statement ends, so
        // its c_str() stays valid.
        std::printf("  repair: %s%s\n", kVerdicts[static_cast<int>(repair.verdict)],
                    repair.verdict == Verdict::Repaired ? (" -> " + corpus::ToUtf8(repair.text)).c_str() : "");
        if (!r.candidates.empty())
            std::printf("  best: plausible %d, reads as words %d, makes known words %d\n",
                        PlausibleRepair(r.judged, r.candidates[0]), ReadsAsWords(r.candidates[0]),
                        MakesKnownWords(r.judged, r.candidates[0].text));
        for (const Candidate& c : r.candidates) {
            std::printf("  %7.1f %-50s %s", c.cost, Describe(c.layers).c_str(), corpus::ToUtf8(c.text).c_str());
            // The distance from the first candidate is c's index, so indexes 0 to 3 get the
            // breakdown. This needs c to be a reference; a copy's address would mean nothing here.
            if (&c - &r.candidates[0] < 4) parts(c.text);
            std::printf("\n");
        }
    }
}
