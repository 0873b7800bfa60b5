#pragma once
// How often each letter that a lost byte leaves in doubt stands between its
// neighbours in each language's real text. A letter whose UTF-8 holds a
// byte 1252 leaves undefined (81, 8D, 8F, 90, 9D: Cyrillic с, я, э; Czech
// č; Greek ρ; Hebrew ם) comes back as one of a handful when that byte is
// lost, and the model's pairs of letters barely tell them apart (Мо?ква:
// о-с-к against о-я-к, 5 bits). The letters around it, two on a side,
// tell them apart far better. Learnt by eval/train_contexts from the
// same texts as the model, whose languages and symbols it uses.

#include "plausibility.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The neighbours a letter is counted among: (before, it, after),
// (two before, before, it) and (it, after, two after). A neighbour is a
// letter's symbol (capitals folded), or kBoundary for none.
enum class ContextView : uint8_t { Around, Before, After };

// What a character counts as next to the one counted: a letter's symbol,
// kBoundary for anything else.
plausibility::Symbol NeighbourSymbol(char32_t c);

// The letters about a character, as the table counts them: the second on a
// side only where the first is a letter.
struct Neighbours {
    plausibility::Symbol twoBefore, before, after, twoAfter;
};

template <typename Char>
Neighbours NeighboursOf(std::basic_string_view<Char> text, size_t at)
{
    auto symbolAt = [&](size_t i) {  // (before the start wraps past the end)
        return i < text.size() ? NeighbourSymbol(text[i]) : plausibility::kBoundary;
    };
    const plausibility::Symbol before = symbolAt(at - 1), after = symbolAt(at + 1);
    return {before ? symbolAt(at - 2) : plausibility::kBoundary, before, after,
            after ? symbolAt(at + 2) : plausibility::kBoundary};
}

class LetterContexts {
public:
    // A letter (a code point, its case kept) among neighbours (symbols), in
    // a language of the shipped model (its place among the model's).
    static uint64_t Key(ContextView view, size_t language, uint16_t first, uint16_t second, uint16_t third);
    // A letter's key among its neighbours, in one view.
    static uint64_t Key(ContextView view, size_t language, const Neighbours& about, uint16_t letter);
    // How often the key's letter was seen so (at most 65,535).
    uint32_t Count(uint64_t key) const;

    // The compiled form (keys in order, each with its count), and back.
    static std::vector<uint8_t> Compile(const std::vector<std::pair<uint64_t, uint32_t>>& counted);
    static LetterContexts Load(const uint8_t* data, size_t size);

private:
    std::vector<uint64_t> keys_;
    std::vector<uint16_t> counts_;
};

// Whether a letter a lost byte may leave in doubt: one of two or more bytes
// whose bytes after the first hold one 1252 leaves undefined.
bool InDoubtWhenLost(char32_t c);

// Characters words cannot tell apart, and the table leaves out: an
// ideograph, a kana or a Hangul syllable from the others of its block (each
// one of hundreds, a word's worth of meaning in itself).
bool OneOfMany(char32_t c);

// The table the program ships (none, where it was never learnt).
const LetterContexts& ShippedLetterContexts();
