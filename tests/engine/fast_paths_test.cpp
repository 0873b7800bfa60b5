// The fast paths of CorrectText against the plain rule, on random input
// shaped like what they take apart: ASCII runs, runs of one script's
// letters, UTF-8 sequences of every length, bytes of every value, and a
// unit above U+00FF now and then. Each runs on every instruction set the
// machine has, the lower ones forced.
#include "engine/correct_text.h"
#include "engine/fast_paths.h"
#include "engine/isa.h"
#include "base/error.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::string Outcome(std::u16string_view units, int32_t codePage, Correction (*correct)(std::u16string_view, int32_t))
{
    try {
        const Correction c = correct(units, codePage);
        return std::string(c.unicode ? "unicode:" : "decoded:") +
               std::string(reinterpret_cast<const char*>(c.text.data()), c.text.size() * 2);
    } catch (const Error& e) {
        return std::string("error:") + e.what();
    }
}

std::u16string RandomUnits(std::mt19937& random)
{
    static const std::u16string pieces[] = {
        u"plain ascii text ", u"\u00EF\u00F0\u00E8\u00E2\u00E5\u00F2 ", u"\u00D0\u00BF\u00D1\u0080\u00D0\u00B8",
        u"\u00E2\u0082\u00AC", u"\u00F0\u009F\u0098\u0080", u"\u00B8\u00A8", u"\u0093\u00FA\u0096\u007B",
        u"+BD8EQA-",
    };
    std::uniform_int_distribution<int> kind(0, 9), length(0, 40), byte(0, 255), piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> high(0x100, 0xFFFF);
    std::u16string units;
    // One text in ten is longer than both ends that are looked at first.
    const size_t minimum = kind(random) == 0 ? 4097 + length(random) * 100 : 0;
    for (int parts = length(random) / 4; parts >= 0 || units.size() < minimum; --parts) {
        switch (kind(random)) {
        case 0: units += char16_t(high(random)); break;
        case 1:
        case 2:
            for (int i = length(random); i > 0; --i) units += char16_t(byte(random));
            break;
        default: units += pieces[piece(random)]; break;
        }
    }
    if (kind(random) > 2) std::erase_if(units, [](char16_t unit) { return unit > 0xFF; });
    // Now and then a single unit above U+00FF, of any value, at any place.
    if (!units.empty() && kind(random) == 0)
        units[std::uniform_int_distribution<size_t>(0, units.size() - 1)(random)] = char16_t(high(random));
    return units;
}

class FastPaths : public testing::TestWithParam<isa::Level> {
protected:
    void SetUp() override
    {
        if (GetParam() > isa::Machine()) GTEST_SKIP() << "the processor lacks this instruction set";
        isa::Limit(GetParam());
    }
    void TearDown() override { isa::Limit(isa::Level::Avx512); }
};

TEST_P(FastPaths, AgreeWithThePlainRuleOnRandomInput)
{
    const int32_t codePages[] = {1251, 1252, 866, 20866, 28595, 28597, 864, 874, 1255, 1258, 65001,
                                 932,  950,  1200, 1201, 65000, 0,   12345, -7};
    std::mt19937 random(20261215);
    for (int round = 0; round < 3000; ++round) {
        const std::u16string units = RandomUnits(random);
        for (int32_t codePage : codePages) {
            ASSERT_EQ(Outcome(units, codePage, CorrectText), Outcome(units, codePage, CorrectTextPlain))
                << "code page " << codePage << ", round " << round;
        }
    }
}

TEST_P(FastPaths, AgreeOnLongTextsWhereTheHighUnitHidesInTheMiddle)
{
    std::u16string units;
    for (int i = 0; i < 20000; ++i) units += u"\u00D0\u00BF\u00D1\u0080 \u00E8\u00E2"[i % 7];
    // Values from U+8000 up are negative to a signed comparison.
    for (char16_t high : {char16_t(0xD83D), u'\u0416', u'\u8000', u'\uAC00', u'\uFFFD', u'\uFFFF'}) {
        for (size_t at : {size_t(0), size_t(4095), size_t(10000), units.size() - 1}) {
            std::u16string text = units;
            text[at] = high;
            for (int32_t codePage : {1251, 65001, 932, 12345})
                EXPECT_EQ(Outcome(text, codePage, CorrectText), Outcome(text, codePage, CorrectTextPlain))
                    << at << " " << int(high);
        }
    }
}

// UTF-8 of ASCII and two-byte letters goes by whole registers: a break in
// it (a stray continuation, a lead without its continuation, a longer
// sequence, a unit above U+00FF) is met at every lane of them.
TEST_P(FastPaths, AgreeWhereUtf8LeavesOneAndTwoByteSequencesAtEveryLane)
{
    std::u16string units;
    for (int i = 0; i < 12; ++i) units += u"\u00D0\u00BF\u00D1\u0080 ab\u00D0\u00B8";
    for (const std::u16string breaking : {u"\u0080", u"\u00D0", u"\u00E2\u0082\u00AC", u"\u00C0\u0080", u"\u0416"}) {
        for (size_t at = 0; at + breaking.size() <= units.size(); ++at) {
            std::u16string text = units;
            text.replace(at, breaking.size(), breaking);
            for (int32_t codePage : {65001, 1251})
                ASSERT_EQ(Outcome(text, codePage, CorrectText), Outcome(text, codePage, CorrectTextPlain))
                    << at << " " << int(breaking[0]);
        }
    }
}

// The text may end at any lane, in the middle of a sequence too.
TEST_P(FastPaths, AgreeOnUtf8EndingAtEveryLane)
{
    std::u16string units;
    for (int i = 0; i < 12; ++i) units += u"\u00D0\u00BF\u00D1\u0080 ab\u00D0\u00B8";
    for (size_t length = 0; length <= units.size(); ++length) {
        const std::u16string text = units.substr(0, length);
        ASSERT_EQ(Outcome(text, 65001, CorrectText), Outcome(text, 65001, CorrectTextPlain)) << length;
    }
}

// A table whose bytes above 0x7F give characters that never follow one
// another (so no run of them is taken at once) or nothing at all.
TEST(Translate, GivesNothingWhereAUnitHasNoCharacterAtAnyLane)
{
    std::vector<char16_t> all(0x10000, fast::kNoCharacter);
    for (char16_t unit = 0; unit < 0x80; ++unit) all[unit] = unit;
    for (char16_t unit = 0x81; unit < 0x100; ++unit) all[unit] = static_cast<char16_t>(0x4E00 + 2 * unit);
    all[0x0416] = u'\u0416';
    const fast::CodeTable low = fast::TableOf(all.data());
    const std::u16string text = u"ab\u0081\u00FF\u0416cd\u00C0 ef\u0090gh\u0416ijklmnop";
    std::u16string expected;
    for (char16_t unit : text) expected += all[unit];
    EXPECT_EQ(fast::Translate(text, low, all.data()), expected);
    for (char16_t missing : {char16_t(0x80), char16_t(0x100), char16_t(0x8000), char16_t(0xFFFF)}) {
        for (size_t at = 0; at < text.size(); ++at) {
            std::u16string broken = text;
            broken[at] = missing;
            EXPECT_EQ(fast::Translate(broken, low, all.data()), std::nullopt) << at << " " << int(missing);
        }
    }
}

std::string LevelName(const testing::TestParamInfo<isa::Level>& info)
{
    const char* const names[] = {"Sse2", "Ssse3", "Avx2", "Avx512"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(InstructionSets, FastPaths,
                         testing::Values(isa::Level::Sse2, isa::Level::Ssse3, isa::Level::Avx2, isa::Level::Avx512),
                         LevelName);

}  // namespace
