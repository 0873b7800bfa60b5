#include "engine/letter_contexts.h"
#include "engine/misreading.h"
#include "engine/plausibility.h"
#include "engine/scripts.h"
#include "engine/unicode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plausibility::Language;
using plausibility::Model;
using plausibility::WordCosts;

std::string Utf8(std::u16string_view text) { return EncodeUtf8(text).value_or("(not UTF-16)"); }

// Right text, what misreadings make of it (the candidates of a ranking are
// such), and texts of few letters or none.
std::vector<std::u16string> Texts()
{
    const std::u16string right[] = {
        u"Order shipped to the warehouse in Rotterdam on Monday",
        u"Le café est fermé le dimanche, mais la pâtisserie reste ouverte.",
        u"Bitte überprüfen Sie Ihre Angaben und bestätigen Sie die Änderung.",
        u"Zamówienie zostało wysłane, dziękujemy za zakupy.",
        u"Привет, как дела? Давно не виделись, расскажи новости.",
        u"Η παράδοση θα γίνει την επόμενη εβδομάδα.",
        u"ファイルを開けませんでした",
        u"خانة",
        u"־ַהֹ",  // a known word between marks
        u"2024-118; 4.50 — №5",
        u"",
    };
    const Misreading misreadings[] = {{1252, 65001}, {1251, 65001}, {28591, 65001}, {1252, 1251},
                                      {1252, 1250},  {866, 1251},   {1256, 1255},   {437, 65001}};
    std::vector<std::u16string> texts;
    for (const std::u16string& text : right) {
        texts.push_back(text);
        for (const Misreading& m : misreadings)
            if (std::optional<std::u16string> misread = Misread(text, m)) texts.push_back(*misread);
        for (const Misreading& m : misreadings)
            if (std::optional<std::u16string> undone = Unmisread(text, m)) texts.push_back(*undone);
    }
    return texts;
}

bool BeyondAscii(std::u16string_view text)
{
    for (const char16_t c : text)
        if (c >= 0x80) return true;
    return false;
}

// A ranking gives a candidate up once its letters cost more than a ceiling
// (sure, from what its words cost at the least, or found word by word);
// its cost must then be more than the ceiling, and any cost it gives
// within the ceiling the letters' cost in full. Words' costs are kept from
// text to text, as a ranking keeps them from candidate to candidate.
TEST(Plausibility, LettersCostUnderACeilingIsTheFullCostOrMore)
{
    const Model& model = plausibility::ShippedModel();
    WordCosts kept;
    for (const std::u16string& text : Texts()) {
        const Language* language = nullptr;
        const double full = model.LettersCost(text, language);
        for (double ceiling = full - 40; ceiling <= full + 40; ceiling += 0.625) {
            const double capped = model.LettersCost(text, language, kept, ceiling);
            if (full > ceiling) {
                EXPECT_GT(capped, ceiling) << Utf8(text) << " under " << ceiling;
            }
            if (capped <= ceiling) {
                EXPECT_EQ(capped, full) << Utf8(text) << " under " << ceiling;
            }
            // With no known word's bonus, a text never costs less as it goes
            // on: it is given up on only when it costs more in full.
            if (!BeyondAscii(text) && full <= ceiling) {
                EXPECT_EQ(capped, full) << Utf8(text) << " under " << ceiling;
            }
        }
    }
}

// The classes' part given up under a ceiling: more than the ceiling, or
// the cost in full (with the runs of ASCII taken whole, too).
TEST(Plausibility, ClassesCostUnderACeilingIsTheFullCostOrMore)
{
    const Model& model = plausibility::ShippedModel();
    for (const std::u16string& text : Texts()) {
        const plausibility::AsciiRuns runs = model.RunsOf(text);
        const double full = model.ClassesCost(text);
        for (double ceiling = full - 40; ceiling <= full + 40; ceiling += 0.625) {
            for (const plausibility::AsciiRuns* taken : {static_cast<const plausibility::AsciiRuns*>(nullptr), &runs}) {
                const double capped = model.ClassesCost(text, taken, ceiling);
                EXPECT_TRUE(capped > ceiling || capped == full) << Utf8(text) << " under " << ceiling;
                if (full <= ceiling) {
                    EXPECT_EQ(capped, full) << Utf8(text) << " under " << ceiling;
                }
            }
        }
    }
}

TEST(Plausibility, KeptWordCostsGiveTheCostsOfFreshOnes)
{
    const Model& model = plausibility::ShippedModel();
    const std::vector<std::u16string> texts = Texts();
    WordCosts kept;
    for (int round = 0; round < 2; ++round) {
        for (const std::u16string& text : texts) {
            const Language* fresh = nullptr;
            const Language* fromKept = nullptr;
            const double expected = model.LettersCost(text, fresh);
            EXPECT_EQ(model.LettersCost(text, fromKept, kept, 1e18), expected) << Utf8(text);
            EXPECT_EQ(fromKept, fresh) << Utf8(text);
        }
        kept.Clear();
    }
}

// The classes' part of a text that keeps another's runs of ASCII in their
// places is worked out from them; its cost must be what a walk through
// the whole text gives, whatever the text holds
// where (capitals, a middle dot, a character beyond U+FFFF, a lost one
// beside a run) and whether it keeps the runs or not.
TEST(Plausibility, ClassesCostFromKeptRunsIsTheWholeWalks)
{
    const Model& model = plausibility::ShippedModel();
    std::vector<std::u16string> texts = Texts();
    for (const std::u16string extra : {u"ABC·DEFGH Él·lipse ÉTÉ McDonald iPhone", u"Ok \U0001F600 done, Smile \U0001F600aaaaaaa",
                                       u"\uFFFDabcdefgh\uFFFD \u00E9lan cl\u00B7ster zzzzzz"}) {
        texts.push_back(extra);
        for (size_t at = 0; at < extra.size(); at += 3) {
            std::u16string changed = extra;
            changed[at] = changed[at] < 0x80 ? u'\u00E9' : u'e';  // a run cut, or one made longer
            texts.push_back(changed);
        }
    }
    for (const std::u16string& of : texts) {
        const plausibility::AsciiRuns runs = model.RunsOf(of);
        for (const std::u16string& text : texts)
            EXPECT_EQ(model.ClassesCost(text, &runs), model.ClassesCost(text)) << Utf8(text) << " with the runs of " << Utf8(of);
    }
}

}  // namespace

// A code point Unicode gives no character is no script's, whatever block it
// stands in: U+05CD (what Hebrew ר misread and taken for 1257's bytes
// makes) is not costed as a Hebrew point.
TEST(Plausibility, CodePointsUnicodeLeavesUnassignedAreNoScripts)
{
    for (const uint32_t c : {0x41u, 0x5B0u, 0x5D0u, 0xE000u, 0xFFFDu, 0x1F600u})
        EXPECT_TRUE(Assigned(c)) << std::hex << c;
    for (const uint32_t c : {0x378u, 0x5CDu, 0x5FFu, 0xFFFFu}) EXPECT_FALSE(Assigned(c)) << std::hex << c;
    const plausibility::Model& model = plausibility::ShippedModel();
    EXPECT_NE(model.SymbolOf(0x5CD), model.SymbolOf(0x5B0));
    EXPECT_EQ(model.SymbolOf(0x5CD), model.SymbolOf(0x378));
}

// The letters a lost byte leaves in doubt: of two bytes, the last; of
// three, the last or the middle one (Ethiopic ፊ, E1 8D 8A).
TEST(LetterContexts, LettersInDoubtAreThoseALostByteLeaves)
{
    for (const char32_t c : {U'с', U'я', U'č', U'ρ', U'ם', U'ก', U'\u201D', U'ፊ', U'Á'}) EXPECT_TRUE(InDoubtWhenLost(c)) << static_cast<uint32_t>(c);
    for (const char32_t c : {U'a', U'т', U'é', U'ü', U'\u201C', U'\U0001F600'}) EXPECT_FALSE(InDoubtWhenLost(c)) << static_cast<uint32_t>(c);
}

TEST(LetterContexts, ATableComesBackAsItWasCounted)
{
    const uint64_t around = LetterContexts::Key(ContextView::Around, 3, 10, u'с', 0);
    const uint64_t before = LetterContexts::Key(ContextView::Before, 3, 0, 10, u'с');
    const uint64_t elsewhere = LetterContexts::Key(ContextView::Around, 4, 10, u'с', 0);
    const std::vector<uint8_t> table = LetterContexts::Compile({{around, 7}, {elsewhere, 100000}, {before, 300}});  // keys in order
    const LetterContexts contexts = LetterContexts::Load(table.data(), table.size());
    EXPECT_EQ(contexts.Count(around), 7u);
    EXPECT_EQ(contexts.Count(before), 300u);
    EXPECT_EQ(contexts.Count(elsewhere), 65535u);  // counts stop at the most a table keeps
    EXPECT_EQ(contexts.Count(LetterContexts::Key(ContextView::After, 3, u'с', 10, 0)), 0u);
    // A table cut short, or with bytes after its last key, is no table.
    EXPECT_THROW(LetterContexts::Load(table.data(), table.size() - 1), std::runtime_error);
    std::vector<uint8_t> longer = table;
    longer.push_back(0);
    EXPECT_THROW(LetterContexts::Load(longer.data(), longer.size()), std::runtime_error);
}
