// The symbols of the plausibility model, and which characters each stands for.
#include "plausibility_symbols.h"

#include "scripts.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

namespace plausibility {
namespace {

class Builder {
public:
    static constexpr Symbol kUnassigned = 0xFFFF;

    Builder() : inventory_(std::make_unique<Inventory>())
    {
        inventory_->bmp.assign(0x10000, kUnassigned);
        inventory_->caseState.assign(0x10000, 0);
    }

    // A new symbol standing for these characters (and for nothing yet, when
    // there are none).
    Symbol Add(const std::string& name, std::initializer_list<char32_t> chars = {})
    {
        const auto symbol = static_cast<Symbol>(inventory_->names.size());
        inventory_->names.push_back(name);
        inventory_->letter.push_back(false);
        inventory_->script.push_back(0);
        inventory_->mark.push_back(false);
        inventory_->byShape.push_back(false);
        for (char32_t c : chars) Set(c, symbol, 0);
        return symbol;
    }
    // A letter or mark of a script whose classes are shared.
    Symbol AddOfScript(const std::string& name, uint8_t script, bool mark)
    {
        const Symbol symbol = IsLetter(Add(name));
        inventory_->script[symbol] = static_cast<uint8_t>(script + 1);
        inventory_->mark[symbol] = mark;
        return symbol;
    }
    bool Unassigned(char32_t c) const { return c > 0xFFFF || inventory_->bmp[c] == kUnassigned; }
    void CasedLetterOfScript(char32_t small, char32_t capital, uint8_t script)
    {
        const Symbol symbol = AddOfScript(NameOf(small), script, false);
        Set(small, symbol, 1);
        Set(capital, symbol, 2);
    }
    Symbol AddRange(const char* name, char32_t first, char32_t last)
    {
        const Symbol symbol = Add(name);
        Range(first, last, symbol);
        return symbol;
    }
    // Characters of a range not yet given a symbol go to this one. (Code
    // points Unicode gives no character are no script's: Rest takes them.)
    void Range(char32_t first, char32_t last, Symbol symbol)
    {
        if (first > 0xFFFF) {
            inventory_->beyondBmp.push_back({first, last, symbol});
            return;
        }
        for (char32_t c = first; c <= last; ++c)
            if (inventory_->bmp[c] == kUnassigned && Assigned(c)) Set(c, symbol, 0);
    }
    // Every code point not yet given a symbol goes to this one.
    void Rest(Symbol symbol)
    {
        for (char32_t c = 0; c <= 0xFFFF; ++c)
            if (inventory_->bmp[c] == kUnassigned) Set(c, symbol, 0);
    }
    // A small letter with its own symbol, and its capital.
    Symbol Letter(char32_t small, char32_t capital)
    {
        std::string name;
        Utf8(small, name);
        const Symbol symbol = IsLetter(Add(name));
        Set(small, symbol, 1);
        if (capital) Set(capital, symbol, 2);
        return symbol;
    }
    // A symbol of letters (of one or many).
    Symbol IsLetter(Symbol symbol)
    {
        inventory_->letter[symbol] = true;
        return symbol;
    }
    // Another capital of a small letter's symbol (Turkish İ of i).
    void Capital(char32_t capital, char32_t small) { Set(capital, inventory_->bmp[small], 2); }
    // Each character of a range as its own symbol (no case).
    void Each(char32_t first, char32_t last, bool letters = false)
    {
        for (char32_t c = first; c <= last; ++c) {
            std::string name;
            Utf8(c, name);
            const Symbol symbol = Add(name);
            if (letters) IsLetter(symbol);
            Set(c, symbol, 0);
        }
    }
    static std::string NameOf(char32_t c)
    {
        std::string name;
        Utf8(c, name);
        return name;
    }
    Inventory& Get() { return *inventory_; }
    std::unique_ptr<Inventory> Done() { return std::move(inventory_); }

private:
    void Set(char32_t c, Symbol symbol, uint8_t caseState)
    {
        inventory_->bmp[c] = symbol;
        inventory_->caseState[c] = caseState;
    }
    static void Utf8(char32_t c, std::string& out)
    {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    std::unique_ptr<Inventory> inventory_;
};

// The letters and marks of every other script below U+10000, each a symbol
// of its own (the model learns which scripts its languages write); beyond,
// a symbol for a script's letters and one for its marks.
void ScriptSymbols(Builder& b)
{
    const Symbol digit = b.Add("digit of a script");
    const Symbol punctuation = b.Add("punctuation of a script");
    const auto names = ScriptNames();
    std::vector<Symbol> letters(names.size(), Builder::kUnassigned), marks(names.size(), Builder::kUnassigned);
    // A small letter and its capital are one symbol, as in Latin.
    for (const CaseLetters& pair : ScriptCapitals()) {
        if (!b.Unassigned(pair.small) || !b.Unassigned(pair.capital)) continue;
        const auto run = std::find_if(ScriptRuns().begin(), ScriptRuns().end(),
                                      [&](const ScriptRun& r) { return r.first <= pair.small && pair.small <= r.last; });
        b.CasedLetterOfScript(pair.small, pair.capital, run->script);
    }
    for (const ScriptRun& run : ScriptRuns()) {
        if (run.kind == ScriptKind::Digit || run.kind == ScriptKind::Punctuation) {
            b.Range(run.first, run.last, run.kind == ScriptKind::Digit ? digit : punctuation);
            continue;
        }
        const bool mark = run.kind == ScriptKind::Mark;
        if (run.last <= 0xFFFF) {
            for (char32_t c = run.first; c <= run.last; ++c)
                if (b.Unassigned(c)) b.Range(c, c, b.AddOfScript(Builder::NameOf(c), run.script, mark));
            continue;
        }
        Symbol& symbol = (mark ? marks : letters)[run.script];
        if (symbol == Builder::kUnassigned) {
            symbol = b.AddOfScript(std::string(names[run.script]) + (mark ? " mark" : " letter"), run.script, mark);
            b.Get().byShape[symbol] = true;
        }
        b.Range(run.first, run.last, symbol);
    }
}

// The class of each symbol: a letter's is its script's, any other symbol is
// a class of its own.
void Classify(Inventory& inventory)
{
    const size_t n = inventory.names.size();
    std::vector<char32_t> example(n, 0xFFFF);
    for (char32_t c = 0xFFFF; c-- > 0;) example[inventory.bmp[c]] = c;
    struct Script {
        const char* name;
        char32_t first, last;
    };
    const Script scripts[] = {
        {"Latin letter", 0x41, 0x24F},        {"Latin letter", 0x1E00, 0x1EFF}, {"Greek letter", 0x370, 0x3FF},
        {"Greek letter", 0x1F00, 0x1FFF},
        {"Cyrillic letter", 0x400, 0x52F},    {"Hebrew letter", 0x590, 0x5FF},  {"Arabic letter", 0x600, 0x6FF},
        {"ideograph", 0x3400, 0x9FFF},        {"ideograph", 0xF900, 0xFAFF},    {"Hangul", 0xAC00, 0xD7A3},
        {"kana", 0x3040, 0x30FF},
    };
    std::vector<std::string> classNames;
    auto classOf = [&](const std::string& name) {
        const auto at = std::find(classNames.begin(), classNames.end(), name);
        if (at != classNames.end()) return static_cast<Symbol>(at - classNames.begin());
        classNames.push_back(name);
        return static_cast<Symbol>(classNames.size() - 1);
    };
    inventory.classOf.resize(n);
    for (Symbol s = 0; s < n; ++s) {
        std::string name = inventory.names[s];
        if (inventory.letter[s])
            for (const Script& script : scripts)
                if (example[s] >= script.first && example[s] <= script.last) name = script.name;
        if (inventory.script[s]) name = inventory.mark[s] ? "mark of a script" : "letter of a script";
        inventory.classOf[s] = classOf(name);
    }
    inventory.classNames = std::move(classNames);
}

std::unique_ptr<Inventory> Build()
{
    Builder b;
    b.Add("boundary");
    b.Add("space", {U' ', U'\t'});
    b.Add("line break", {U'\n', U'\r'});
    b.Add("no-break space", {0xA0});
    b.Add("digit", {U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9'});
    b.Add(". ! ?", {U'.', U'!', U'?'});
    b.Add(", ; :", {U',', U';', U':'});
    b.Add("' \" `", {U'\'', U'"', U'`'});
    b.Add("( [ { <", {U'(', U'[', U'{', U'<'});
    b.Add(") ] } >", {U')', U']', U'}', U'>'});
    b.Add("- _", {U'-', U'_'});
    b.Add("/ \\ |", {U'/', U'\\', U'|'});
    b.Add("# $ % & * + = @ ^ ~", {U'#', U'$', U'%', U'&', U'*', U'+', U'=', U'@', U'^', U'~'});

    // Latin: ASCII, Latin-1, and the letters of the Central European,
    // Turkish, Baltic and Romanian code pages.
    for (char32_t c = U'a'; c <= U'z'; ++c) b.Letter(c, c - 0x20);
    b.Capital(0x130, U'i');
    for (char32_t c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) b.Letter(c, c - 0x20);
    b.Letter(0xDF, 0);       // ß
    b.Letter(0xFF, 0x178);   // ÿ Ÿ
    b.Add("ƒ", {0x192});     // a symbol in Windows-1252, seldom a letter
    b.Letter(0x131, 0);  // dotless ı; its capital is I
    b.Letter(0x17F, 0);  // long s
    // Vietnamese: the letters with tone marks, capital and small.
    for (char32_t c = 0x1EA1; c <= 0x1EF9; c += 2) b.Letter(c, c - 1);

    // Cyrillic.
    for (char32_t c = 0x430; c <= 0x44F; ++c) b.Letter(c, c - 0x20);
    for (char32_t c = 0x450; c <= 0x45F; ++c) b.Letter(c, c - 0x50);

    // Greek, with the accented small letters and their capitals.
    for (char32_t c = 0x3B1; c <= 0x3C9; ++c) b.Letter(c, c == 0x3C2 ? 0 : c - 0x20);
    b.Letter(0x3AC, 0x386);
    b.Letter(0x3AD, 0x388);
    b.Letter(0x3AE, 0x389);
    b.Letter(0x3AF, 0x38A);
    b.Letter(0x3CC, 0x38C);
    b.Letter(0x3CD, 0x38E);
    b.Letter(0x3CE, 0x38F);
    b.Letter(0x3CA, 0x3AA);
    b.Letter(0x3CB, 0x3AB);
    b.Letter(0x390, 0);
    b.Letter(0x3B0, 0);

    // The rest of Latin, Greek and Cyrillic that come in capital and small
    // (Latin Extended-A and -B, Kazakh's and Mongolian's Cyrillic): each a
    // letter of its own, which the languages write or not.
    for (const CaseLetters& pair : OtherCapitals())
        if (b.Unassigned(pair.small) && b.Unassigned(pair.capital)) b.Letter(pair.small, pair.capital);
    b.Letter(0x259, 0x18F);  // Azerbaijani's schwa, whose small letter is a phonetic one
    // What is left of them, the phonetic alphabets' letters among it: letters
    // no language of the model writes.
    const Symbol otherLatin = b.IsLetter(b.Add(kOtherLatin));
    b.Range(0x100, 0x2AF, otherLatin);
    b.Range(0x1D00, 0x1DBF, otherLatin);
    b.Range(0x1E00, 0x1EFF, otherLatin);
    b.Range(0x2C60, 0x2C7F, otherLatin);
    b.Range(0xA720, 0xA7FF, otherLatin);
    b.Range(0xAB30, 0xAB6F, otherLatin);
    b.Range(0x400, 0x52F, b.IsLetter(b.Add(kOtherCyrillic)));
    b.Range(0x370, 0x3FF, b.IsLetter(b.Add(kOtherGreek)));
    b.Range(0x1F00, 0x1FFF, b.IsLetter(b.Add("polytonic Greek")));

    // Hebrew and Arabic, with the letters Persian, Urdu, Pashto and Uyghur
    // add; their presentation forms, which text taken from documents holds.
    b.Each(0x5D0, 0x5EA, true);
    b.Range(0x590, 0x5FF, b.Add("Hebrew mark"));
    b.Range(0xFB1D, 0xFB4F, b.IsLetter(b.Add("other Hebrew")));
    b.Each(0x621, 0x63A, true);
    b.Each(0x641, 0x64A, true);
    for (const ScriptRun& run : ScriptRuns())
        if (run.kind == ScriptKind::Letter && run.first >= 0x671 && run.last <= 0x6D3) b.Each(run.first, run.last, true);
    const Symbol otherArabic = b.IsLetter(b.Add("other Arabic"));
    b.Range(0x600, 0x6FF, otherArabic);
    b.Range(0x750, 0x77F, otherArabic);
    b.Range(0x8A0, 0x8FF, otherArabic);
    b.Range(0xFB50, 0xFDFF, otherArabic);
    b.Range(0xFE70, 0xFEFF, otherArabic);

    // East Asia: ideographs and Hangul syllables in bands by how common
    // they are (filled from a model's ranking; until then every one is rare).
    Inventory& inventory = b.Get();
    for (size_t i = 0; i < kHanBands.size(); ++i) inventory.hanBands[i] = b.IsLetter(b.Add(kHanBands[i].name));
    inventory.hanRare = b.IsLetter(b.Add("rare ideograph"));
    b.Range(0x3400, 0x4DBF, inventory.hanRare);
    b.Range(0x4E00, 0x9FFF, inventory.hanRare);
    b.Range(0xF900, 0xFAFF, inventory.hanRare);
    for (size_t i = 0; i < kHangulBands.size(); ++i)
        inventory.hangulBands[i] = b.IsLetter(b.Add(kHangulBands[i].name));
    inventory.hangulRare = b.IsLetter(b.Add("rare Hangul syllable"));
    b.Range(0xAC00, 0xD7A3, inventory.hangulRare);
    b.IsLetter(b.AddRange("hiragana", 0x3040, 0x309F));
    b.IsLetter(b.AddRange("katakana", 0x30A0, 0x30FF));
    b.IsLetter(b.AddRange("half-width katakana", 0xFF61, 0xFF9F));
    b.AddRange("CJK punctuation", 0x3000, 0x303F);
    const Symbol fullWidth = b.AddRange("full-width form", 0xFF01, 0xFF60);
    b.Range(0xFFE0, 0xFFE6, fullWidth);

    // Every other script, its marks as letters (they belong to words). Their
    // classes are shared (a letter, a mark of its own script), so that what
    // text of one script teaches holds for all, and text in a script no
    // language of the model writes is still judged by its shape: marks after
    // letters, letters of one script in a word.
    ScriptSymbols(b);

    // The symbols that misread text is made of, each on its own: Latin-1's,
    // and Windows-1252's above it.
    b.Each(0xA1, 0xBF);
    b.Each(0xD7, 0xD7);
    b.Each(0xF7, 0xF7);
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022,
                       0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122, 0x2116, 0x2C6, 0x2DC})
        b.Each(c, c);
    const Symbol otherPunctuation = b.AddRange("other punctuation", 0x2000, 0x206F);
    b.Range(0x2B0, 0x2FF, otherPunctuation);
    b.Range(0x2070, 0x20CF, otherPunctuation);
    b.AddRange("letter-like, arrow, mathematical", 0x2100, 0x23FF);
    b.AddRange("box drawing", 0x2500, 0x257F);
    b.AddRange("block", 0x2580, 0x259F);
    b.AddRange("shape, dingbat", 0x25A0, 0x27BF);
    const Symbol c0 = b.AddRange("C0 control", 0x00, 0x1F);
    b.Range(0x7F, 0x7F, c0);
    b.AddRange("C1 control", 0x80, 0x9F);
    b.AddRange("private use", 0xE000, 0xF8FF);
    b.AddRange("replacement", 0xFFFD, 0xFFFF);
    b.AddRange("combining mark", 0x300, 0x36F);
    inventory.surrogate = b.AddRange("surrogate", 0xD800, 0xDFFF);
    inventory.supplementary = b.Add("beyond U+FFFF");
    inventory.emoji = b.Add("emoji");
    b.Rest(b.Add("other"));
    Classify(inventory);
    return b.Done();
}

}  // namespace

const Inventory& TheInventory()
{
    static const std::unique_ptr<Inventory> inventory = Build();
    return *inventory;
}

}  // namespace plausibility
