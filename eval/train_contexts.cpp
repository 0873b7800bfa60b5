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

void Count(std::u32string_view text, size_t language, std::map<uint64_t, uint32_t>& counted)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (!InDoubtWhenLost(c) || OneOfMany(c)) continue;
        const Neighbours about = NeighboursOf(text, i);
        for (const ContextView view : {ContextView::Around, ContextView::Before, ContextView::After})
            ++counted[LetterContexts::Key(view, language, about, static_cast<uint16_t>(c))];
    }
}

std::u32string CodePoints(std::u16string_view text)
{
    std::u32string points;
    plausibility::ForEachCodePoint(text, [&](char32_t c) { points += c; });
    return points;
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
        for (const std::u16string& text : language.texts) Count(CodePoints(text), place, counted);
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
