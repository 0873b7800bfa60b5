// The seam to the platform's code-page conversion, alike on Windows and in
// the native build: a bad byte or sequence becomes a stand-in in its place,
// and nothing before or after it is lost, merged or reordered.
#include "engine/codepage.h"

#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <iconv.h>
#endif

namespace {

struct BadBytes {
    const char* name;
    int32_t codePage;
    std::string bytes;
    bool standsIn = true;  // gives a character of its own (UTF-7 drops a run's spare bits)
    // Windows' two-byte code pages take the byte after a lead byte as its
    // trail, whatever it is: a lead byte alone is tried only at the end.
    bool atEndOnly = false;
};

void PrintTo(const BadBytes& c, std::ostream* os) { *os << c.name; }

const BadBytes kBadBytes[] = {
    {"cp949_unmapped_pair", 949, "\xA2\xE8"},
    {"cp949_lead_alone", 949, "\xA2", true, true},
    {"cp932_lead_before_space", 932, "\x81\x20"},
    {"cp932_lead_alone", 932, "\x81", true, true},
    {"cp936_lead_alone", 936, "\x81", true, true},
    {"cp950_lead_before_space", 950, "\xA1\x20"},
    {"cp1258_letter_then_undefined", 1258, "\x61\x81"},
    {"cp1258_letter_undefined_mark", 1258, "\xE3\x9D\xD2"},
    {"cp1255_letter_then_undefined", 1255, "\xE0\xD9"},
    {"utf7_lone_surrogate_in_a_run", 65000, "+2D0-"},
    {"utf7_run_cut_short", 65000, "+2D", false},
    {"utf7_plus_at_end", 65000, "+", false},
};

class SeamKeepsWhatFollows : public testing::TestWithParam<BadBytes> {};

TEST_P(SeamKeepsWhatFollows, ABadSequence)
{
    const BadBytes& c = GetParam();
    const std::u16string alone = codepage::Decode(c.codePage, c.bytes);
    EXPECT_EQ(alone.empty(), !c.standsIn);
    EXPECT_EQ(codepage::Decode(c.codePage, "xy" + c.bytes), u"xy" + alone);
    if (c.atEndOnly) return;
    // A line break is never the second byte of a valid pair, nor part of a run.
    EXPECT_EQ(codepage::Decode(c.codePage, c.bytes + "\nAB"), alone + u"\nAB");
    EXPECT_EQ(codepage::Decode(c.codePage, "xy" + c.bytes + "\nAB"), u"xy" + alone + u"\nAB");
}

INSTANTIATE_TEST_SUITE_P(Cases, SeamKeepsWhatFollows, testing::ValuesIn(kBadBytes),
                         [](const auto& info) { return std::string(info.param.name); });

// A code page the seam calls single-byte decodes each byte on its own, which
// is what lets the repair decode it through a table of 256 characters.
TEST(Seam, SingleByteCodePagesDecodeEachByteOnItsOwn)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    for (int32_t number : {437, 850, 866, 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 10000, 20866,
                           21866, 28591, 28595, 28597}) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(codepage::IsSingleByte(number));
        std::u16string oneByOne;
        for (char byte : all) oneByOne += codepage::Decode(number, std::string(1, byte));
        EXPECT_EQ(oneByOne.size(), 256u);
        EXPECT_EQ(codepage::Decode(number, all), oneByOne);
    }
}

TEST(Seam, TwoByteCodePagesDecodeTheirPairs)
{
    EXPECT_EQ(codepage::Decode(932, "\x93\xFA\x96\x7B"), u"日本");
    EXPECT_EQ(codepage::Decode(936, "\xD6\xD0\xCE\xC4"), u"中文");
    EXPECT_EQ(codepage::Decode(949, "\xC7\xD1\xB1\xB9"), u"한국");
    EXPECT_EQ(codepage::Decode(950, "\xA4\xA4\xA4\xE5"), u"中文");
    EXPECT_FALSE(codepage::IsSingleByte(932));
}

#ifndef _WIN32
// The native build reads its tables of pairs from iconv a row at a time:
// each pair decodes as iconv decodes it alone, from its initial state.
TEST(Seam, EveryPairDecodesAsIconvDecodesItAlone)
{
    const std::pair<int32_t, const char*> kPages[] = {{932, "CP932"}, {936, "CP936"}, {949, "CP949"}, {950, "CP950"}};
    for (const auto& [number, name] : kPages) {
        SCOPED_TRACE(number);
        iconv_t cd = iconv_open("UTF-16LE", name);
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
        size_t defined = 0;
        for (int lead = 0x80; lead < 0x100; ++lead) {
            for (int trail = 0; trail < 0x100; ++trail) {
                const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
                char16_t units[2];
                char* in = const_cast<char*>(pair.data());
                auto* out = reinterpret_cast<char*>(units);
                size_t inLeft = 2, outLeft = sizeof units;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                const bool one = iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
                                 outLeft == sizeof units - sizeof(char16_t);
                const std::optional<std::u16string> decoded = codepage::DecodeStrict(number, pair);
                if (one) {
                    ++defined;
                    ASSERT_EQ(decoded, std::u16string(1, units[0])) << std::hex << lead << ' ' << trail;
                } else {
                    // Nothing, or the two bytes each on its own.
                    ASSERT_TRUE(!decoded || decoded->size() == 2) << std::hex << lead << ' ' << trail;
                }
            }
        }
        iconv_close(cd);
        EXPECT_GT(defined, 7000u);
    }
}
#endif

TEST(Seam, Utf7)
{
    EXPECT_EQ(codepage::Decode(65000, "+BD8EQA-"), u"пр");
    EXPECT_EQ(codepage::Decode(65000, "a+-b"), u"a+b");
    EXPECT_EQ(codepage::Decode(65000, "+2D3eAA-!"), u"\U0001F600!");
}

}  // namespace
