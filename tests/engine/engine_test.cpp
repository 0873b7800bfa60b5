/*
 * Checks CorrectText from outside: text whose units all fit in a byte is taken as widened bytes
 * and decoded by the given code page, while one unit above U+00FF makes it genuine Unicode, handed
 * back unchanged with the flag set. A table of inputs and results drives one parameterised test.
 * Separate tests cover numbers that raise Error, 0 as the machine's ANSI code page, and bytes with
 * no character. The last suite runs DecodeUtf8Strict over the corpus of UTF-8 cases.
 */
#include "engine/codepage.h"
#include "engine/correct_text.h"
#include "base/error.h"
#include "engine/unicode.h"
#include "utf8_corpus.h"

#include <clocale>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// A literal with every unit kept, NUL units too.
template <size_t N>
std::u16string Units(const char16_t (&literal)[N])
{
    // N counts the closing NUL, so u"a\0b" has N = 4 and gives 3 units; built from the pointer
    // alone, the string would stop at "a".
    return {literal, N - 1};
}

// Widened UTF-8 around a run of ASCII long enough to hide a unit in its
// middle from a look at both ends.
std::u16string AroundLongAscii(std::u16string_view middle)
{
    // A one-unit middle lands at index 2102 with 2100 units after it. If it were missed, the rest
    // would decode as valid UTF-8 and the flag would be false.
    const std::u16string run(2100, u'a');
    return u"\u00C3\u00A9" + run + std::u16string(middle) + run;
}

struct Case {
    const char* name;
    std::u16string input;
    int32_t codePage;
    std::u16string text;
    bool unicode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Case's namespace; without
// it a failure prints the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// In the UTF-16 rows each unit is one byte: 3F 04 read low byte first is U+043F, and 00 D8 is the
// lone surrogate U+D800, which passes through. Ill-formed UTF-8 empties the whole text instead:
// the E9 ending "café" is a lead byte with nothing after it.
const Case kCases[] = {
    {"widened_cp1251", u"\u00EF\u00F0\u00E8\u00E2\u00E5\u00F2", 1251, u"привет", false},
    {"utf8_cyrillic", u"\u00D0\u00BF\u00D1\u0080\u00D0\u00B8", 65001, u"при", false},
    {"utf8_four_bytes", u"\u00F0\u009F\u0098\u0080", 65001, u"\U0001F600", false},
    {"genuine_unicode_any_number", u"ab\u0416\u00E9", 1251, u"ab\u0416\u00E9", true},
    {"genuine_unicode_invalid_number", u"ab\u0416\u00E9", 12345, u"ab\u0416\u00E9", true},
    {"only_high_unit_is_last", u"\u00EF\u00F0\u0416", 1251, u"\u00EF\u00F0\u0416", true},
    {"utf8_not_well_formed_gives_nothing", u"caf\u00E9", 65001, u"", false},
    {"utf8_plain_ascii", u"plain text", 65001, u"plain text", false},
    {"empty_1251", u"", 1251, u"", false},
    {"empty_utf8", u"", 65001, u"", false},
    {"c1_units_alone", u"\u0080\u0081\u009A", 1251, u"\u0402\u0403\u0459", false},
    {"c1_units_in_1252", u"\u0080", 1252, u"\u20AC", false},
    {"nul_units_decode_as_nul", Units(u"a\0b"), 1251, Units(u"a\0b"), false},
    {"utf16le_pairs", u"\u003F\u0004\u0040\u0004", 1200, u"пр", false},
    {"utf16le_odd_length_loses_last_byte", u"\u003F\u0004\u0040\u0004\u0099", 1200, u"пр", false},
    {"utf16le_one_unit_gives_nothing", u"A", 1200, u"", false},
    {"utf16be_pairs", u"\u0004\u003F\u0004\u0040", 1201, u"пр", false},
    {"utf16be_odd_length_loses_last_byte", u"\u0004\u003F\u0004\u0040\u0007", 1201, u"пр", false},
    {"utf16be_one_unit_gives_nothing", u"A", 1201, u"", false},
    {"utf16_unvalidated_lone_surrogate", Units(u"\0\u00D8"), 1200, u"\xD800", false},
    {"utf7", u"+BD8EQA-", 65000, u"пр", false},
    {"cp866", u"\u00AF\u00E0", 866, u"пр", false},
    {"koi8r", u"\u00D0\u00D2", 20866, u"пр", false},
    {"iso8859_5", u"\u00DF\u00E0", 28595, u"пр", false},
    {"shift_jis_two_bytes", u"\u0093\u00FA\u0096\u007B", 932, u"日本", false},
    {"big5", u"\u00A4\u00A4\u00A4\u00E5", 950, u"中文", false},
    {"hangul_in_the_middle_of_long_text", AroundLongAscii(u"\uAC00"), 65001, AroundLongAscii(u"\uAC00"), true},
    {"hangul_then_latin1_in_long_text", AroundLongAscii(u"\uAC00 caf\u00E9 "), 65001,
     AroundLongAscii(u"\uAC00 caf\u00E9 "), true},
    {"replacement_character_in_long_text", AroundLongAscii(u"\uFFFD"), 65001, AroundLongAscii(u"\uFFFD"), true},
};

class CorrectTextTable : public testing::TestWithParam<Case> {};

TEST_P(CorrectTextTable, GivesTheTextAndTheFlag)
{
    const Case& c = GetParam();
    const Correction result = CorrectText(c.input, c.codePage);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.unicode, c.unicode);
}

INSTANTIATE_TEST_SUITE_P(Cases, CorrectTextTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

void ExpectInvalidCodePage(std::u16string_view input, int32_t codePage)
{
    try {
        CorrectText(input, codePage);
        // Non-fatal, so the caller's loop goes on to the remaining numbers.
        ADD_FAILURE() << "code page " << codePage << " was accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Invalid code page");
    }
}

TEST(CorrectText, NumberThatNamesNoCodePageFailsOnTheDecodingPath)
{
    // The lowest int32_t is written as a subtraction because 2147483648 doesn't fit the type
    // before the minus is applied.
    for (int32_t number : {12345, -1, -1251, 2147483647, int32_t(-2147483647 - 1), 99999}) {
        SCOPED_TRACE(number);
        ExpectInvalidCodePage(u"\u00EF\u00F0", number);
        ExpectInvalidCodePage(u"", number);  // looked up even for empty text
        EXPECT_TRUE(CorrectText(u"\u0416", number).unicode);  // never looked up here
    }
}

TEST(CorrectText, ZeroIsTheMachinesAnsiCodePage)
{
    const std::u16string widened = u"\u00EF\u00F0\u0041\u0080";
    const Correction viaZero = CorrectText(widened, 0);
    // Asking for the number keeps the test independent of the machine's setting.
    const Correction viaNumber = CorrectText(widened, codepage::AnsiCodePage());
    EXPECT_EQ(viaZero.text, viaNumber.text);
    EXPECT_FALSE(viaZero.unicode);
}

#ifndef _WIN32
// Where the ANSI code page is UTF-8 (a UTF-8 locale here; on Windows the
// "Unicode UTF-8 for worldwide language support" setting), 0 is as strict as 65001.
TEST(CorrectText, ZeroDecodesAsStrictlyAsTheUtf8ItNames)
{
    // Copied into a string because a later setlocale call may overwrite the buffer it returns.
    const std::string previous = setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    ASSERT_EQ(codepage::AnsiCodePage(), 65001);
    for (const std::u16string widened : {u"caf\u00E9", u"\u00D0\u00BF\u00D1\u0080", u"\u00EF\u00F0A\u0080"}) {
        EXPECT_EQ(CorrectText(widened, 0).text, CorrectText(widened, 65001).text);
        EXPECT_EQ(CorrectTextPlain(widened, 0).text, CorrectText(widened, 65001).text);
    }
    // The locale belongs to the whole process, so later tests would otherwise run under this one.
    setlocale(LC_CTYPE, previous.c_str());
}
#endif

TEST(CorrectText, UnmappedByteBecomesOneCharacterAndDecodingGoesOn)
{
    // 0xAA names no character in Windows-1253 (Greek).
    const Correction result = CorrectText(u"a\u00AAb", 1253);
    // Fatal, since the lines below index into the text.
    ASSERT_EQ(result.text.size(), 3u);
    EXPECT_EQ(result.text.front(), u'a');
    EXPECT_EQ(result.text.back(), u'b');
    EXPECT_NE(result.text[1], u'\u00AA');
}

TEST(CorrectText, AllWidenedBytesOfASingleByteCodePageDecodeOneToOne)
{
    std::u16string all;
    for (char16_t unit = 0; unit <= 0xFF; ++unit) all += unit;
    const Correction result = CorrectText(all, 1251);
    ASSERT_EQ(result.text.size(), 256u);
    EXPECT_EQ(result.text.substr(0, 128), all.substr(0, 128));  // ASCII stays
    // Code page 1251 keeps А to я in order from C0 to FF: 0x0410 + 0x3F = 0x044F.
    EXPECT_EQ(result.text[0xC0], u'\u0410');
    EXPECT_EQ(result.text[0xFF], u'\u044F');
}

class StrictUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(StrictUtf8, AcceptsOnlyWellFormedBytes)
{
    // Only acceptance is checked here, not the decoded text.
    EXPECT_EQ(DecodeUtf8Strict(GetParam().bytes).has_value(), GetParam().wellFormed);
}

INSTANTIATE_TEST_SUITE_P(Corpus, StrictUtf8, testing::ValuesIn(kUtf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
