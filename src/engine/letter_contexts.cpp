/*
 * Packs each letter, its neighbours, language and view into one 64-bit key, and looks up how often
 * that combination was counted. Compile turns sorted pairs of key and count into bytes, and Load
 * rebuilds from them two parallel arrays, which Count searches. The character tests at the end
 * settle what may stand as a neighbour and which letters are in doubt. Key's layout is part of the
 * stored table: change it and tables already compiled no longer match.
 */
#include "letter_contexts.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

extern const unsigned char kShippedContexts[];
extern const size_t kShippedContextsSize;

namespace {

// The table: a mark, the number of keys, then each key as what it adds to
// the one before and its count, both as variable-length numbers (seven
// bits a byte, low first; a byte with its top bit set has more after it).
constexpr char kMagic[4] = {'L', 'C', 'X', '2'};

void PutNumber(std::vector<uint8_t>& out, uint64_t value)
{
    // 300 goes out as AC 02: its low seven bits (2C) with the top bit set, then 300 >> 7 = 2.
    for (; value >= 0x80; value >>= 7) out.push_back(static_cast<uint8_t>(value | 0x80));
    out.push_back(static_cast<uint8_t>(value));
}

uint64_t GetNumber(const uint8_t*& at, const uint8_t* end)
{
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at == end) throw std::runtime_error("letter contexts: table cut short");
        const uint8_t byte = *at++;
        value |= uint64_t{byte & 0x7Fu} << shift;
        if (byte < 0x80) return value;
    }
    throw std::runtime_error("letter contexts: a number too long");
}

}  // namespace

uint64_t LetterContexts::Key(ContextView view, size_t language, uint16_t first, uint16_t second, uint16_t third)
{
    return uint64_t{static_cast<uint8_t>(view)} << 56 | uint64_t{static_cast<uint8_t>(language)} << 48 |
           uint64_t{first} << 32 | uint64_t{second} << 16 | third;
}

// For the lost letter of Мо?ква tried as с, the views give (о, с, к), (м, о, с) and (с, к, в).
uint64_t LetterContexts::Key(ContextView view, size_t language, const Neighbours& about, uint16_t letter)
{
    switch (view) {
    case ContextView::Around: return Key(view, language, about.before, letter, about.after);
    case ContextView::Before: return Key(view, language, about.twoBefore, about.before, letter);
    case ContextView::After: return Key(view, language, letter, about.after, about.twoAfter);
    }
    return 0;
}

uint32_t LetterContexts::Count(uint64_t key) const
{
    // The binary search needs keys_ ascending; a key not in the table counts as 0.
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
    return at != keys_.end() && *at == key ? counts_[static_cast<size_t>(at - keys_.begin())] : 0;
}

std::vector<uint8_t> LetterContexts::Compile(const std::vector<std::pair<uint64_t, uint32_t>>& counted)
{
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    PutNumber(out, counted.size());
    uint64_t last = 0;
    for (const auto& [key, count] : counted) {
        // The steps are unsigned, so a smaller key after a larger one would wrap round to a huge
        // step.
        if (key < last) throw std::logic_error("letter contexts: keys out of order");
        PutNumber(out, key - last);
        PutNumber(out, std::min<uint32_t>(count, UINT16_MAX));
        last = key;
    }
    return out;
}

LetterContexts LetterContexts::Load(const uint8_t* data, size_t size)
{
    LetterContexts contexts;
    // An empty table is no error: Count then gives 0 for every key, and ToldByContext tells
    // nothing.
    if (size == 0) return contexts;
    if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        throw std::runtime_error("letter contexts: no table");
    const uint8_t *at = data + sizeof kMagic, *end = data + size;
    const uint64_t n = GetNumber(at, end);
    // Each key takes at least two bytes, so a larger n is damage, caught before reserve asks for
    // memory.
    if (n > size) throw std::runtime_error("letter contexts: more keys than bytes");
    contexts.keys_.reserve(n);
    contexts.counts_.reserve(n);
    uint64_t key = 0;
    for (uint64_t i = 0; i < n; ++i) {
        key += GetNumber(at, end);
        contexts.keys_.push_back(key);
        contexts.counts_.push_back(static_cast<uint16_t>(std::min<uint64_t>(GetNumber(at, end), UINT16_MAX)));
    }
    if (at != end) throw std::runtime_error("letter contexts: bytes after the table");
    return contexts;
}

plausibility::Symbol NeighbourSymbol(char32_t c)
{
    const plausibility::Symbol symbol = plausibility::ShippedModel().SymbolOf(c);
    return plausibility::IsLetter(symbol) ? symbol : plausibility::kBoundary;
}

bool InDoubtWhenLost(char32_t c)
{
    auto undefined = [](char32_t byte) { return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D; };
    if (c < 0x80 || c > 0xFFFF) return false;
    // The last UTF-8 byte: с (U+0441) gives 0x80 | 0x01 = 81, which is undefined.
    const char32_t last = 0x80 | (c & 0x3F);
    if (c < 0x800) return undefined(last);
    // Three-byte characters have a middle byte too: ፊ (U+134A) ends in 8A, but its middle byte is
    // 8D.
    return undefined(last) || undefined(0x80 | (c >> 6 & 0x3F));
}

bool OneOfMany(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF);
}

const LetterContexts& ShippedLetterContexts()
{
    // Loaded at the first call; a malformed table throws from here.
    static const LetterContexts contexts = LetterContexts::Load(kShippedContexts, kShippedContextsSize);
    return contexts;
}
