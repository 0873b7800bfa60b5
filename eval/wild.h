#pragma once
// Misread text as it is found in the wild, made from a right text: bytes
// lost on the way, a no-break space made plain, only part of a text
// misread, characters beyond U+FFFF written as surrogates (CESU-8), 1252's
// punctuation shown as C1 controls. Each gives the text to repair and what
// a repair should give back.

#include "engine/codepage.h"
#include "engine/misreading.h"
#include "engine/plausibility.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace wild {

struct Case {
    std::u16string input, truth;
    // Where characters were lost (U+FFFD in truth): the text as written,
    // whose characters a repair may tell in their place.
    std::u16string written;
};

constexpr Misreading kUtf8As1252{1252, 65001};
constexpr Misreading kUtf8As1251{1251, 65001};

// The bytes 1252 leaves undefined, which Windows gives as C1 controls.
inline bool Undefined1252(char16_t c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

inline void Append(std::u16string& text, char32_t c)
{
    if (c >= 0x10000) {
        text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        text += static_cast<char16_t>(c);
    }
}

inline std::string Utf8Of(char32_t c)
{
    std::u16string units;
    Append(units, c);
    return *codepage::EncodeStrict(65001, units);
}

// UTF-8 read as 1252 by a program that could not show 1252's undefined
// bytes: dropped (no stand-in) or shown as one. The characters they were
// part of cannot always be known: U+FFFD, or the character itself where a
// repair tells it (Recovers).
inline std::optional<Case> LostBytes(const std::u16string& text, std::optional<char16_t> standIn)
{
    Case made;
    bool lost = false;
    plausibility::ForEachCodePoint(text, [&](char32_t c) {
        const std::string bytes = Utf8Of(c);
        const std::u16string shown = codepage::Decode(1252, bytes);
        const bool here = std::any_of(shown.begin(), shown.end(), Undefined1252);
        lost |= here;
        if (here) made.truth += u'\uFFFD';
        else Append(made.truth, c);
        for (const char16_t s : shown) {
            if (!Undefined1252(s)) made.input += s;
            else if (standIn) made.input += *standIn;
        }
    });
    if (!lost) return std::nullopt;
    made.written = text;
    return made;
}

// Of the characters a text lost, those a repair gave as they were written,
// gave as others, and left as U+FFFD.
struct Told {
    size_t right = 0, wrong = 0, unknown = 0;
};

// Whether a repair gives back a text that lost characters: each as it was
// written or as U+FFFD, the rest as they were. Counts the lost ones into
// `told` when the rest are so.
inline bool Recovers(std::u16string_view repaired, const Case& made, Told* told = nullptr)
{
    if (made.written.empty()) return repaired == made.truth;
    auto points = [](std::u16string_view text) {
        std::u32string points;
        plausibility::ForEachCodePoint(text, [&](char32_t c) { points += c; });
        return points;
    };
    const std::u32string got = points(repaired), truth = points(made.truth), written = points(made.written);
    if (got.size() != truth.size() || written.size() != truth.size()) return false;
    Told here;
    for (size_t i = 0; i < got.size(); ++i) {
        if (truth[i] != U'\uFFFD') {
            if (got[i] != truth[i]) return false;
        } else if (got[i] == U'\uFFFD') {
            ++here.unknown;
        } else {
            ++(got[i] == written[i] ? here.right : here.wrong);
        }
    }
    if (told) told->right += here.right, told->wrong += here.wrong, told->unknown += here.unknown;
    return here.wrong == 0;
}

// UTF-8 read as 1252, its no-break spaces made plain.
inline std::optional<Case> PlainSpaces(const std::u16string& text)
{
    std::optional<std::u16string> misread = Misread(text, kUtf8As1252);
    if (!misread || misread->find(u'\u00A0') == std::u16string::npos) return std::nullopt;
    std::replace(misread->begin(), misread->end(), u'\u00A0', u' ');
    return Case{*misread, text};
}

// Bytes shown as U+FFFD, and the no-break spaces made plain: a page
// converted by one program, then copied from another.
inline std::optional<Case> LostBytesSpacesPlain(const std::u16string& text)
{
    std::optional<Case> made = LostBytes(text, u'\uFFFD');
    if (!made || made->input.find(u'\u00A0') == std::u16string::npos) return std::nullopt;
    std::replace(made->input.begin(), made->input.end(), u'\u00A0', u' ');
    return made;
}

inline bool BeyondAscii(const std::u16string& text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80; });
}

// A right line with a misread one after it.
inline std::optional<Case> MisreadLine(const std::u16string& right, const std::u16string& text)
{
    const std::optional<std::u16string> misread = Misread(text, kUtf8As1252);
    if (!BeyondAscii(right) || !misread || *misread == text) return std::nullopt;
    return Case{right + u"\n" + *misread, right + u"\n" + text};
}

// Two lines misread two ways, as a paste from two places: UTF-8 read as
// Windows-1252, then UTF-8 read as Windows-1251.
inline std::optional<Case> LinesMisreadTwoWays(const std::u16string& first, const std::u16string& second)
{
    const std::optional<std::u16string> one = Misread(first, kUtf8As1252), other = Misread(second, kUtf8As1251);
    if (!one || !other || *one == first || *other == second) return std::nullopt;
    return Case{*one + u"\n" + *other, first + u"\n" + second};
}

// One word misread in a sentence whose other words beyond ASCII are right:
// the longest such word.
inline std::optional<Case> MisreadWord(const std::u16string& text)
{
    std::vector<std::pair<size_t, size_t>> words;  // of letters beyond ASCII: where, how long
    for (size_t i = 0; i < text.size();) {
        const size_t end = std::min(text.find(u' ', i), text.size());
        if (BeyondAscii(text.substr(i, end - i))) words.emplace_back(i, end - i);
        i = end + 1;
    }
    if (words.size() < 2) return std::nullopt;
    const auto longest = *std::max_element(words.begin(), words.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
    const std::optional<std::u16string> misread = Misread(text.substr(longest.first, longest.second), kUtf8As1252);
    if (!misread) return std::nullopt;
    std::u16string input = text;
    input.replace(longest.first, longest.second, *misread);
    return Case{input, text};
}

// An emoji after the text, all of it written as CESU-8 (its surrogates in
// three bytes each) and read as 1252 or Latin-1.
inline std::optional<Case> Cesu8(const std::u16string& text, size_t which, int32_t readAs)
{
    static const char32_t kEmoji[] = {0x1F600, 0x1F44D, 0x1F389, 0x1F642, 0x1F680, 0x1F602, 0x1F525, 0x1F4A1};
    std::u16string truth = text + u" ";
    Append(truth, kEmoji[which % std::size(kEmoji)]);
    std::string bytes;
    for (const char16_t unit : truth) {  // each unit on its own: a surrogate in three bytes
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else if (unit < 0x800) {
            bytes += static_cast<char>(0xC0 | unit >> 6);
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | unit >> 12);
            bytes += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    std::u16string input = codepage::Decode(readAs, bytes);
    if (readAs == 1252 && std::any_of(input.begin(), input.end(), Undefined1252)) return std::nullopt;
    return Case{input, truth};
}

// Windows-1252 text read as Latin-1: its quotes and dashes become C1 controls.
inline std::optional<Case> C1Controls(const std::u16string& text)
{
    const std::optional<std::u16string> misread = Misread(text, {28591, 1252});
    if (!misread || *misread == text) return std::nullopt;
    return Case{*misread, text};
}

}  // namespace wild
