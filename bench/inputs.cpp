/*
 * Builds the benchmarks' texts from random generators with fixed seeds, so that repeated runs
 * measure the same input. Both prose functions pass a letter picker to one shared sentence
 * builder. Their Unicode text can then go through iconv into a code page and be widened byte by
 * byte, which gives the misread form that the repair is timed on. The hard texts skip iconv and
 * are composed directly as units or hand-encoded bytes.
 */
#include "inputs.h"

#include <iconv.h>
#include <random>
#include <vector>
#include <stdexcept>

namespace {

struct Letter {
    char16_t lower, upper;
    int weight;  // per 10 000 letters of Russian prose
};

// Letters of Russian with their usual frequencies, so that rare ones (ё, ъ)
// are as rare as in real text.
const Letter kRussian[] = {
    {u'о', u'О', 1097}, {u'е', u'Е', 845}, {u'а', u'А', 801}, {u'и', u'И', 735}, {u'н', u'Н', 670},
    {u'т', u'Т', 632},  {u'с', u'С', 547}, {u'р', u'Р', 473}, {u'в', u'В', 454}, {u'л', u'Л', 440},
    {u'к', u'К', 349},  {u'м', u'М', 321}, {u'д', u'Д', 298}, {u'п', u'П', 281}, {u'у', u'У', 262},
    {u'я', u'Я', 201},  {u'ы', u'Ы', 190}, {u'ь', u'Ь', 174}, {u'г', u'Г', 170}, {u'з', u'З', 165},
    {u'б', u'Б', 159},  {u'ч', u'Ч', 144}, {u'й', u'Й', 121}, {u'х', u'Х', 97},  {u'ж', u'Ж', 94},
    {u'ш', u'Ш', 73},   {u'ю', u'Ю', 64},  {u'ц', u'Ц', 48},  {u'щ', u'Щ', 36},  {u'э', u'Э', 32},
    {u'ф', u'Ф', 26},   {u'ъ', u'Ъ', 4},   {u'ё', u'Ё', 4},
};

// Sentences of words of 2 to 9 letters, capitalised, with commas and full stops.
template <typename NextLetter>
std::u16string Prose(size_t units, NextLetter nextLetter, bool spaces)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> wordLength(2, 9), oneIn(0, 11);
    std::u16string text;
    bool sentenceStart = true;
    while (text.size() < units) {
        // The flag is cleared in the loop's increment, after the first letter is drawn, so just
        // that letter sees it set and comes out as a capital.
        for (int i = wordLength(random); i > 0; --i, sentenceStart = false) text += nextLetter(random, sentenceStart);
        // One chance in twelve for each mark. The two draws are independent, so a comma and a full
        // stop can follow the same word.
        if (oneIn(random) == 0) text += u',';
        if (oneIn(random) == 0) text += u'.', sentenceStart = true;
        if (spaces) text += u' ';
    }
    // The last word may run past the requested length; the cut makes it exact, even in the middle
    // of a word.
    text.resize(units);
    return text;
}

}  // namespace

std::u16string CyrillicProse(size_t units)
{
    std::vector<int> weights;
    for (const Letter& letter : kRussian) weights.push_back(letter.weight);
    // The distribution scales the weights by their sum, so they need not add up to 10 000.
    std::discrete_distribution<size_t> letter(weights.begin(), weights.end());
    return Prose(
        units,
        [&](std::mt19937& random, bool capital) {
            const Letter& chosen = kRussian[letter(random)];
            return capital ? chosen.upper : chosen.lower;
        },
        true);
}

std::u16string JapaneseProse(size_t units)
{
    const std::u16string letters = u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん日本語文字漢字";
    std::uniform_int_distribution<size_t> letter(0, letters.size() - 1);
    return Prose(units, [&](std::mt19937& random, bool) { return letters[letter(random)]; }, false);
}

std::u16string Widen(const std::string& bytes)
{
    std::u16string units(bytes.size(), u'\0');
    // Without the cast, a signed char would extend its sign: byte 0xE0 would become 0xFFE0 instead
    // of 0x00E0.
    for (size_t i = 0; i < bytes.size(); ++i) units[i] = static_cast<unsigned char>(bytes[i]);
    return units;
}

std::string Encode(const std::u16string& text, const char* iconvName, size_t size)
{
    iconv_t cd = iconv_open(iconvName, "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv conversion");
    // Ample room: one UTF-16 unit takes at most three bytes in UTF-8.
    std::string bytes(text.size() * 4 + 16, '\0');
    auto* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    size_t inLeft = text.size() * 2, outLeft = bytes.size();
    char* out = bytes.data();
    iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    // iconv lowers outLeft by what it writes, so the difference is the length of the encoded text.
    bytes.resize(bytes.size() - outLeft);
    // Cut at a character boundary: drop trailing bytes until the rest decodes.
    while (bytes.size() > size) bytes.pop_back();
    while (!bytes.empty() && static_cast<unsigned char>(bytes.back()) >= 0x80) bytes.pop_back();
    // The loop above goes back to the last byte below 0x80, which can drop a whole run of
    // non-ASCII letters; spaces make up the exact size.
    bytes.resize(size, ' ');
    return bytes;
}

std::vector<std::pair<std::string, std::u16string>> HardTexts(size_t units)
{
    // One generator feeds the texts in turn, so changing how many draws one takes also changes
    // those after it.
    std::mt19937 random(2026);
    std::vector<std::pair<std::string, std::u16string>> texts;
    const char16_t* words[] = {u"café", u"élève", u"naïve", u"über", u"Größe", u"señor", u"ação", u"déjà", u"forêt", u"Ærø"};
    std::u16string accented;
    while (accented.size() < units) (accented += words[random() % std::size(words)]) += u' ';
    texts.emplace_back("accented", accented);
    // Lead bytes start at 0xC2 because 0xC0 and 0xC1 never occur in valid UTF-8.
    std::uniform_int_distribution<int> latin1(0x20, 0xFF), lead(0xC2, 0xDF), trail(0x80, 0xBF);
    std::u16string noise, pairs;
    while (noise.size() < units) noise += static_cast<char16_t>(latin1(random));
    texts.emplace_back("latin1", noise);
    while (pairs.size() < units) pairs += static_cast<char16_t>(lead(random)), pairs += static_cast<char16_t>(trail(random));
    texts.emplace_back("utf8pairs", pairs);
    std::string chinese;
    for (std::uniform_int_distribution<int> han(0x4E00, 0x9FA5); chinese.size() < units;) {
        const int c = han(random);
        // Three-byte UTF-8 by hand, which suits the whole range drawn: U+4E00 gives E4 B8 80.
        chinese += static_cast<char>(0xE0 | c >> 12), chinese += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        chinese += static_cast<char>(0x80 | (c & 0x3F));
    }
    texts.emplace_back("chinese", Widen(chinese));
    // Each text is already long enough, so this only cuts, possibly inside a character: 524288
    // units leave two of the last Chinese character's three bytes.
    for (auto& [name, text] : texts) text.resize(units, u' ');
    return texts;
}
