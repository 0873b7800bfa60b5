// Counts, in the texts to tune on (eval/corpus.py), how often each letter a
// lost byte leaves in doubt stands among its neighbours, in each language
// of the shipped model, and writes the table (engine/letter_contexts.h):
//   train_contexts <corpus folder> <table file>
#include "corpus.h"
#include "engine/letter_contexts.h"
#include "engine/plausibility.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

using plausibility::kBoundary;
using plausibility::Symbol;

// A text's characters, each with the symbol it is counted among others as
// (kBoundary for what is no letter).
struct Lettered {
    std::u32string characters;
    std::vector<Symbol> symbols;
};

Lettered LetteredOf(std::u16string_view text)
{
    const plausibility::Model& model = plausibility::ShippedModel();
    Lettered lettered;
    plausibility::ForEachCodePoint(text, [&](char32_t c) {
        const Symbol symbol = model.SymbolOf(c);
        lettered.characters += c;
        lettered.symbols.push_back(plausibility::IsLetter(symbol) ? symbol : kBoundary);
    });
    return lettered;
}

void Count(const Lettered& text, size_t language, std::map<uint64_t, uint32_t>& counted)
{
    const size_t n = text.characters.size();
    auto at = [&](size_t i, int step) -> Symbol {
        const size_t j = i + static_cast<size_t>(step);
        return j < n ? text.symbols[j] : kBoundary;  // (before 0 wraps past n)
    };
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = text.characters[i];
        if (!InDoubtWhenLost(c) || OneOfMany(c)) continue;
        const auto it = static_cast<uint16_t>(c);
        const Symbol before = at(i, -1), after = at(i, 1);
        const Symbol twoBefore = before == kBoundary ? kBoundary : at(i, -2);
        const Symbol twoAfter = after == kBoundary ? kBoundary : at(i, 2);
        ++counted[LetterContexts::Key(ContextView::Around, language, before, it, after)];
        ++counted[LetterContexts::Key(ContextView::Before, language, twoBefore, before, it)];
        ++counted[LetterContexts::Key(ContextView::After, language, it, after, twoAfter)];
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: train_contexts <corpus folder> <table file>\n");
        return 2;
    }
    const plausibility::Model& model = plausibility::ShippedModel();
    std::map<uint64_t, uint32_t> counted;
    for (const corpus::Language& language : corpus::Read(argv[1], "tune")) {
        size_t place = 0;
        while (place < model.languages.size() && model.languages[place].name != language.name) ++place;
        if (place == model.languages.size()) continue;  // a language the model has not learnt
        for (const std::u16string& text : language.texts) Count(LetteredOf(text), place, counted);
    }
    const std::vector<uint8_t> table = LetterContexts::Compile({counted.begin(), counted.end()});
    FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(table.data(), 1, table.size(), out) != table.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::fclose(out);
    std::printf("%zu contexts in %zu bytes written to %s\n", counted.size(), table.size(), argv[2]);
}
