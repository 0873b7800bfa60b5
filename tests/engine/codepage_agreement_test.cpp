// The two conversions side by side: Windows' own against the iconv table of
// the native build (its decodings of single bytes, read from a file), and our
// strict UTF-8 against Windows' strict conversion.
#include "engine/codepage.h"
#include "engine/unicode.h"
#include "utf8_corpus.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

std::string singlesPath;

// Bytes that iconv's table leaves undefined give U+FFFD there, and on
// Windows a stand-in of Windows' own choosing (a C1 control, a private-use
// character, '?', U+30FB); lead bytes of two-byte code pages standing alone
// are undefined in the same way. Beyond those, where the two tables differ:
// Windows' older editions of ISO 8859-7 and -8, its own Mac Roman and Mac
// Cyrillic, the Ukrainian letters of its KOI8-U, and Arabic 864's percent sign.
const std::map<int, std::set<int>> kKnownDifferences = {
    {864, {0x25}},
    {10000, {0xBD, 0xC6, 0xF0}},
    {10007, {0xB6}},
    {21866, {0xAE, 0xBE}},
    {28597, {0xA1, 0xA2, 0xA4, 0xA5, 0xAA}},
    {28598, {0xAF, 0xFD, 0xFE}},
};

bool UndefinedInIconv(const std::string& iconvField) { return iconvField == "FFFD"; }

std::string Field(const std::u16string& text)
{
    if (text.empty()) return "-";
    std::string field;
    char hex[8];
    for (char16_t unit : text) {
        std::snprintf(hex, sizeof hex, field.empty() ? "%04X" : "+%04X", unsigned(unit));
        field += hex;
    }
    return field;
}

TEST(CodePageAgreement, EverySingleByteDecodesAlikeInBothConversions)
{
    std::ifstream file(singlesPath);
    ASSERT_TRUE(file) << "cannot read " << singlesPath;
    int codePages = 0;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        int number = 0;
        fields >> number;
        SCOPED_TRACE("code page " + std::to_string(number));
        ++codePages;
        ASSERT_TRUE(codepage::Exists(number));
        const auto known = kKnownDifferences.find(number);
        std::string unexpected;
        for (int byte = 0; byte < 256; ++byte) {
            std::string iconvField;
            fields >> iconvField;
            const std::string windowsField = Field(codepage::Decode(number, std::string(1, char(byte))));
            const bool listed = known != kKnownDifferences.end() && known->second.count(byte);
            const bool agree = windowsField == iconvField;
            if (agree ? listed : !(listed || UndefinedInIconv(iconvField))) {
                char entry[64];
                std::snprintf(entry, sizeof entry, " %02X:%s/%s", byte, windowsField.c_str(), iconvField.c_str());
                unexpected += entry;
            }
        }
        EXPECT_EQ(unexpected, "") << "bytes that differ unlisted, or agree though listed (windows/iconv)";
    }
    EXPECT_GE(codePages, 40);
}

class StrictUtf8AgainstWindows : public testing::TestWithParam<Utf8Case> {};

TEST_P(StrictUtf8AgainstWindows, AgreesWithMultiByteToWideChar)
{
    const std::string& bytes = GetParam().bytes;
    wchar_t units[16];
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), units, 16);
    const auto ours = DecodeUtf8Strict(bytes);
    ASSERT_EQ(ours.has_value(), length > 0);
    if (ours) {
        EXPECT_EQ(*ours, std::u16string(reinterpret_cast<char16_t*>(units), size_t(length)));
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, StrictUtf8AgainstWindows, testing::ValuesIn(kUtf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) singlesPath = argv[1];
    return RUN_ALL_TESTS();
}
