#pragma once
// The symbols of the plausibility model: which characters each stands for.

#include "plausibility.h"

#include <array>
#include <memory>

namespace plausibility {

struct BandSize {
    const char* name;
    size_t size;  // characters, from the most common on
};
// The last band of each takes every ranked character left: it starts among
// the ones real text showed, so that what it learns of the band holds for
// the common characters the standards add after them.
inline constexpr std::array<BandSize, 3> kHanBands = {
    {{"ideograph 1-500", 500}, {"ideograph 501-1500", 1000}, {"ideograph 1501-", 100000}}};
inline constexpr std::array<BandSize, 3> kHangulBands = {
    {{"Hangul 1-300", 300}, {"Hangul 301-600", 300}, {"Hangul 601-", 100000}}};

// The names of the symbols for the letters of Latin, Cyrillic and Greek
// that have none of their own: letters no language of the model writes.
inline constexpr char kOtherLatin[] = "other Latin letter";
inline constexpr char kOtherCyrillic[] = "other Cyrillic";
inline constexpr char kOtherGreek[] = "other Greek";

struct Inventory {
    std::vector<std::string> names;      // of each symbol
    std::vector<bool> letter;            // of each symbol: whether it stands for letters
    std::vector<Symbol> classOf;         // of each symbol: its class (a letter's script, or itself)
    std::vector<std::string> classNames;
    std::vector<Symbol> bmp;             // the symbol of each character below U+10000, bands left rare
    std::vector<uint8_t> caseState;      // of each character below U+10000 (see CaseState)
    std::array<Symbol, kHanBands.size()> hanBands{};
    Symbol hanRare = 0;
    std::array<Symbol, kHangulBands.size()> hangulBands{};
    Symbol hangulRare = 0;
    Symbol surrogate = 0;      // a lone one
    Symbol supplementary = 0;  // any other character beyond U+FFFF
    Symbol emoji = 0;
    // Of each symbol: the script it belongs to, for the letters and marks
    // of the scripts whose classes are shared (1 + its place in
    // ScriptNames(); 0 for any other symbol).
    std::vector<uint8_t> script;
    std::vector<bool> mark;  // of each symbol: a mark of such a script
    // Of each symbol: all the letters, or all the marks, of a script beyond
    // U+FFFF, which no language of the model writes.
    std::vector<bool> byShape;
    // The characters beyond U+FFFF of scripts, in order.
    struct Run {
        char32_t first, last;
        Symbol symbol;
    };
    std::vector<Run> beyondBmp;
};

const Inventory& TheInventory();

}  // namespace plausibility
