#pragma once
// How plausible a text is as something a person wrote: its cost in bits
// under a model of real text in many languages. The model reads a text as
// symbols, one a character: each letter of the scripts that code pages
// carry (capitals folded to small letters), the punctuation, symbols and
// controls that misread text is made of, and, for ideographs and Hangul,
// bands of characters by how common they are. Two parts judge the symbols:
// one for many languages together (for Chinese and Japanese, for Korean,
// and for the rest) knows how likely each class of symbol is after the one before (a
// letter's class is its script), how likely each
// character is among its symbol's, and how likely a capital is after no
// letter, a small letter or a capital; and one for each language knows how
// likely each of its letters is after the one before. A text costs what the
// first part and the language it reads best in say. A text that costs fewer
// bits is more plausible; the costs of texts that stand for the same bytes
// compare directly.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plausibility {

using Symbol = uint16_t;
inline constexpr Symbol kBoundary = 0;  // before the first character and after the last

// The symbols every model shares, and their classes: a letter's class is
// its script, every other symbol is a class of its own.
size_t SymbolCount();
std::string SymbolName(Symbol symbol);
size_t ClassCount();
Symbol ClassOf(Symbol symbol);
std::string ClassName(Symbol symbolClass);

// Ideographs and Hangul syllables ranked by how common they are: the bands
// take them in that order, each up to its size, and the rest of the script
// shares one symbol for the rare ones.
struct Ranking {
    std::vector<char32_t> han, hangul;
};

// A language's own view of its letters: the ones it writes most, how common
// each is on its own, and how likely each is after the one before it (or
// after no letter). A letter it does not write counts as one foreign letter.
// States: 0 no letter, 1 to letters.size() its letters, then foreign.
struct Language {
    std::string name;
    std::vector<Symbol> letters;
    std::vector<uint8_t> alone;  // of each state, in eighths of a bit
    std::vector<uint8_t> next;   // of each state after each state
    uint8_t usual = 0;           // what a letter of its text costs at the most but for one text in 1000, in eighths
};

// The words each language writes most with letters beyond ASCII (where one
// letter misread for another makes another word), as a Bloom
// filter over (language, word): it takes an unknown word for a known one now
// and then (about one in 2,700 a language), a known one for unknown never. A
// word is its letters' symbols (WordHash).
class KnownWords {
public:
    void Reserve(size_t words);  // clears, and makes room for this many
    void Add(size_t language, uint64_t word);
    bool Contains(size_t language, uint64_t word) const;
    std::vector<uint8_t> bits;
};

inline constexpr uint64_t kWordStart = 0xCBF29CE484222325;
inline uint64_t WordHash(uint64_t word, Symbol letter) { return (word ^ letter) * 0x100000001B3; }

// What each word costs in each language, kept while one text's repairs are
// judged (they share most of their words), and from text to text: a word
// costs what it costs, whatever text holds it.
class WordCosts {
public:
    // Makes room for this many words at once in a model of this many
    // languages, so that the room does not grow a piece at a time.
    void Reserve(size_t words, size_t languages);
    // Forgets every word, keeping the room they took.
    void Clear();
    size_t WordCount() const { return words_.size(); }
    static constexpr uint16_t kMostCost = UINT16_MAX - 1;  // what a word costs at the most (8,191 bits)

private:
    friend class Model;
    struct Word {
        uint64_t hash;  // WordHash
        uint32_t letters, length;  // its letters in letters_
        bool beyondAscii;
        std::array<uint64_t, 2> writers;  // the languages that write one of its letters
        // The least it costs in any language, known words' bonus taken off
        // (in eighths; kNoLeastYet until worked out).
        int32_t least;
    };
    static constexpr uint16_t kNotYet = UINT16_MAX;  // a cost not worked out yet
    static constexpr int32_t kNoLeastYet = INT32_MIN;
    // The place in words_ of a word (WordHash), and of the next slot to
    // look in when a slot holds another word; where none is, kNone.
    uint32_t& SlotOf(uint64_t hash);
    static constexpr uint32_t kNone = UINT32_MAX;
    std::vector<uint32_t> slots_;  // a power of two, at most half full
    std::vector<Word> words_;
    std::vector<Symbol> letters_;
    // Of each word, in each language, in eighths, worked out when first
    // asked for: within it, and out of it (with a mark when the language
    // knows the word).
    std::vector<uint16_t> costs_;
    // Room for one text at a time, kept from text to text.
    struct Piece {
        uint32_t word;        // where its costs begin in costs_; for none, UINT32_MAX
        uint32_t nonLetters;  // after the word, or at the start, each from no letter to none
    };
    std::vector<Piece> pieces_;
    std::vector<Symbol> wordLetters_;
    // The languages that write one of the last text's letters (by those of
    // chosenFor_), and the least any of them costs a symbol of no letter
    // after another: most texts ranked one after the other share them.
    std::vector<size_t> chosen_;
    std::optional<std::array<uint64_t, 2>> chosenFor_;
    uint32_t stay_ = 0;
    std::vector<uint32_t> cost_;
    size_t likeliest_ = 0;  // the language that cost the last word worked out least
};

// A ceiling no cost reaches (ClassesCost, LettersCost): the cost in full.
inline constexpr double kNoCeiling = 1e18;

// The kinds of writing the classes' part tells apart at the most.
inline constexpr size_t kMostKinds = 4;

// The classes' part of a text's runs of ASCII, worked out once (Model::
// RunsOf) for the many texts made of it that keep them in their places (its
// misreadings undone into single-byte code pages leave its ASCII be): the
// cost of each such text then walks the rest of it alone. Holds a copy of
// the text.
class AsciiRuns {
private:
    friend class Model;
    struct Run {
        size_t from, to;  // text[from, to), its cost counted from its third character
        uint64_t eighths;
        std::array<uint64_t, kMostKinds> kinds;
        // The walk's state after its last character.
        Symbol lastClass;
        uint8_t lastCase, lastScript;
        char16_t lastLetter;
    };
    std::u16string text_;
    std::vector<Run> runs_;
};

class Model {
public:
    // Costs in eighths of a bit.
    // Of each kind of writing (Chinese and Japanese, Korean, the rest),
    // ClassCount()²: of a class after another. A text is judged as the kind
    // it reads best as.
    std::vector<std::vector<uint8_t>> next;
    std::vector<uint8_t> within;  // SymbolCount(): of a character among its symbol's
    // After no cased letter, a small letter, a capital, and two capitals or
    // more: of a small letter, of a capital.
    uint8_t capital[4][2] = {};
    Ranking ranking;  // set through SetRanking
    std::vector<Language> languages;  // set through SetLanguages
    KnownWords knownWords;
    uint8_t knownWordBonus = 0;  // in eighths of a bit, for a known word with letters beyond ASCII

    // Puts the ranked characters into their bands.
    void SetRanking(Ranking ranking);
    void SetLanguages(std::vector<Language> languages);
    // The symbol of a character (a code point) under this model's bands.
    Symbol SymbolOf(char32_t c) const;
    // The cost of a text, in bits: under the model of all languages
    // together, and under those of the languages its words read best in
    // (a word in another language than the one before costs a little more).
    double Cost(std::u16string_view text) const;
    // The same, with the language that ends the text best.
    double Cost(std::u16string_view text, const Language*& language) const;
    // The two parts: classes, characters among their symbols and capitals;
    // and the letters, under the languages. The classes' part comes
    // quicker, the same, for a text that keeps the runs of ASCII of the
    // text `runs` was made of in their places; and is given up (more than
    // `ceiling` returned) once what the text cost so far is more.
    double ClassesCost(std::u16string_view text, const AsciiRuns* runs = nullptr, double ceiling = kNoCeiling) const;
    AsciiRuns RunsOf(std::u16string_view text) const;
    double LettersCost(std::u16string_view text, const Language*& language) const;
    // The same, with the words' costs kept in (and taken from) `words`, and
    // given up (more than `ceiling` returned) once every language has cost
    // more than `ceiling` bits, or surely will.
    double LettersCost(std::u16string_view text, const Language*& language, WordCosts& words, double ceiling) const;
    // The share of LettersCost a language charges a text's ASCII of no
    // letter beyond the first after each word (digits, punctuation, a
    // second space): every repair keeps it, and it says nothing of words.
    double BetweenWordsCost(std::u16string_view text, const Language& language) const;
    // The state of a symbol in a language.
    size_t StateOf(size_t language, Symbol symbol) const { return states_[symbol * languages.size() + language]; }
    // Whether a language writes a letter (its state is one of its own).
    bool Writes(size_t language, Symbol symbol) const { return writers_[symbol][language / 64] >> (language % 64) & 1; }
    // Whether a symbol is a letter or mark of a script none of the languages
    // writes: the letters' part leaves it to the classes' (its place among
    // its script's letters, marks after letters, one script in a word).
    bool ByShape(Symbol symbol) const { return byShape_[symbol]; }
    // Whether a language is known to write a word with letters beyond ASCII
    // (KnownWords: now and then a word it does not).
    bool Knows(const Language& language, std::u16string_view word) const;


    // The compiled form, and back.
    std::vector<uint8_t> Compile() const;
    static Model Load(const uint8_t* data, size_t size);

private:

    // The classes' part walked a character at a time, with next.size() known.
    template <size_t Kinds>
    struct ClassesWalk;
    template <typename Visit>
    auto WithKinds(Visit visit) const;
    template <size_t Kinds>
    double ClassesCostAs(std::u16string_view text, const AsciiRuns* runs, double ceiling) const;
    template <size_t Kinds>
    AsciiRuns RunsOfAs(std::u16string_view text) const;

    std::vector<Symbol> bmp_;  // the symbol of each character below U+10000
    // Of each ranked character, its cost among its band's (common ones cost
    // less, as in Zipf's law); 0 for the rest.
    std::vector<uint8_t> ranked_;
    std::vector<uint8_t> states_;   // of each symbol, its state in each language
    std::vector<uint8_t> foreign_;  // of each language, the state of a foreign letter
    std::vector<size_t> widths_, nextAt_;  // of each language, its states, and where its table starts
    std::vector<uint8_t> nextAll_;  // every language's table
    std::vector<uint8_t> byShape_;  // of each symbol (see ByShape)
    Symbol firstAsciiLetter_ = 0, lastAsciiLetter_ = 0;  // ASCII's letters' symbols: one run
    // IsAsciiLetter, with no look-up of the inventory.
    bool AsciiLetter(Symbol symbol) const { return symbol >= firstAsciiLetter_ && symbol <= lastAsciiLetter_; }
    // Of each symbol, the languages that write it (a bit each).
    std::vector<std::array<uint64_t, 2>> writers_;
    // What a word costs in a language; false, with nothing written, once
    // its letters cost more than `most`.
    bool CostWord(const WordCosts::Word& word, const Symbol* letters, size_t language, uint16_t* costs,
                  uint32_t most = UINT32_MAX) const;
    // What a word of `length` letters none of which a language writes costs in it.
    uint32_t ForeignCost(size_t language, size_t length) const;
    std::vector<uint32_t> foreignLeast_;  // of each word length, the least any language costs it so
    // A bound under what a word of `words` costs in any language: the least
    // of the languages that write one of its letters, or what the cheapest
    // language costs any word of its length as foreign, if less.
    int32_t LeastCost(WordCosts& words, uint32_t word) const;
    // Whether every language costs a text's pieces more than `ceiling`
    // eighths, by each word's least cost: a bound the full count can only
    // exceed.
    bool CostsMoreThan(WordCosts& words, double ceiling) const;
    size_t english_ = 0;  // English's place in languages (their number when it has none)
};

// Whether a symbol stands for letters, and for one of ASCII's.
bool IsLetter(Symbol symbol);
bool IsAsciiLetter(Symbol symbol);

// The model the program ships.
const Model& ShippedModel();

// Whether a character is a capital letter: 0 no cased letter, 1 a small
// letter, 2 a capital; and the state that follows it in a run of letters
// (3: two capitals or more).
int CaseState(char32_t c);
inline int NextCaseRun(int run, int caseState) { return caseState == 2 ? (run >= 2 ? 3 : 2) : caseState; }

// Each character of a text as a code point (a surrogate pair as one, a lone
// surrogate as itself).
template <typename Visit>
void ForEachCodePoint(std::u16string_view text, Visit visit)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        visit(c);
    }
}

}  // namespace plausibility
