// The automatic repair and the undo against the real clipboard.
#include "base/error.h"
#include "clipboard_fixture.h"
#include "operations/clip_auto_repair.h"
#include "operations/clip_get_and_correct.h"
#include "operations/clip_undo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// The UTF-8 bytes of kRepaired read as Windows-1251: П is D0 9F, and those two bytes are Р and џ
// there.
const std::u16string kMisread = u"РџСЂРёРІРµС‚, РјРёСЂ! РљР°Рє РґРµР»Р°?";
const std::u16string kRepaired = u"Привет, мир! Как дела?";
// First the code page the bytes were wrongly read in, then the one they were written in (65001 is
// UTF-8).
constexpr Misreading kUtf8As1251{1251, 65001};

class ClipAutoRepairTest : public testing::Test {
protected:
    // The undo record is reached through free functions and outlives a test, so a write made by an
    // earlier test must be forgotten first.
    void SetUp() override { ForgetClipWrite(); }
};

TEST_F(ClipAutoRepairTest, RepairsAndWritesBack)
{
    fixture::PutText(kMisread);
    const ClipAutoRepair repair = ClipRepairAutomatically();
    EXPECT_TRUE(repair.hasText);
    EXPECT_EQ(repair.verdict, Verdict::Repaired);
    // Exactly one layer: the text was misread once, so peeling a second would be wrong.
    EXPECT_EQ(repair.layers, Layers{kUtf8As1251});
    EXPECT_EQ(fixture::ReadText(), kRepaired);
    // No window may still have the clipboard open, or other programs would be locked out of it.
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
}

// Text that is right is never written: the clipboard keeps its owner and
// every format.
TEST_F(ClipAutoRepairTest, LeavesTheClipboardAloneUnlessRepaired)
{
    const struct {
        std::u16string text;
        Verdict verdict;
    } cases[] = {
        {u"ZURÜCK zum Anfang", Verdict::LooksRight},
        {u"Привет, мир!", Verdict::LooksRight},
    };
    for (const auto& c : cases) {
        // The HTML is there to betray a write: replacing the text means emptying the clipboard,
        // which drops the other formats and changes the owner.
        fixture::PutTextAndHtml(c.text, "<b>x</b>");
        const ClipAutoRepair repair = ClipRepairAutomatically();
        EXPECT_EQ(repair.verdict, c.verdict);
        EXPECT_EQ(fixture::ReadText(), c.text);
        EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());
        EXPECT_TRUE(fixture::HasFormat(fixture::HtmlFormat()));
        EXPECT_FALSE(CanUndoClipWrite());
    }
}

TEST_F(ClipAutoRepairTest, RightTextWithAMisreadPieceKeepsItsRightPart)
{
    // The whole text cannot be converted in one go: the right "Пр" is CF F0 in 1251, which is not
    // UTF-8. The repair has to find the misread stretch and leave the rest.
    fixture::PutText(u"Привет, мир! " + kMisread);
    EXPECT_EQ(ClipRepairAutomatically().verdict, Verdict::Repaired);
    EXPECT_EQ(fixture::ReadText(), u"Привет, мир! " + kRepaired);
}

TEST_F(ClipAutoRepairTest, NoTextIsSaid)
{
    fixture::PutImage();
    EXPECT_FALSE(ClipRepairAutomatically().hasText);
    // An empty optional, which differs from a ranking that holds no candidates.
    EXPECT_FALSE(ClipRankRepairs());
    EXPECT_EQ(ClipApplyRepair({kUtf8As1251}), ApplyOutcome::NoText);
    EXPECT_TRUE(fixture::HasFormat(CF_DIB));
}

TEST_F(ClipAutoRepairTest, UndoPutsBackTheTextAndTheFormatsTheWriteDropped)
{
    fixture::PutTextAndHtml(kMisread, "<p>copied</p>");
    ASSERT_EQ(ClipRepairAutomatically().verdict, Verdict::Repaired);
    // The repair has emptied the clipboard, so the HTML that comes back below can come only from
    // what the undo kept.
    EXPECT_FALSE(fixture::HasFormat(fixture::HtmlFormat()));
    EXPECT_TRUE(CanUndoClipWrite());

    EXPECT_EQ(UndoClipWrite(), UndoOutcome::Undone);
    EXPECT_EQ(fixture::ReadText(), kMisread);
    EXPECT_TRUE(fixture::HasFormat(fixture::HtmlFormat()));
    // Once: the undo is spent.
    EXPECT_FALSE(CanUndoClipWrite());
    // A second undo must not act as a redo: the misread text stays.
    EXPECT_EQ(UndoClipWrite(), UndoOutcome::NothingToUndo);
    EXPECT_EQ(fixture::ReadText(), kMisread);
}

TEST_F(ClipAutoRepairTest, UndoTouchesNothingOnceSomeoneElseWrote)
{
    fixture::PutText(kMisread);
    ASSERT_EQ(ClipRepairAutomatically().verdict, Verdict::Repaired);
    fixture::PutText(u"copied since");
    EXPECT_FALSE(CanUndoClipWrite());
    // Not NothingToUndo: a write was made, but the clipboard has moved on, and undoing would
    // destroy the newer copy.
    EXPECT_EQ(UndoClipWrite(), UndoOutcome::ClipboardChanged);
    EXPECT_EQ(fixture::ReadText(), u"copied since");
    EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());
}

TEST_F(ClipAutoRepairTest, TheCodePageRepairIsUndoneToo)
{
    // These are the bytes EF F0 E8 E2 E5 F2 widened to one character apiece; in 1251 they spell
    // привет.
    fixture::PutText(u"\u00EF\u00F0\u00E8\u00E2\u00E5\u00F2");
    ClipGetAndCorrect(1251, true);
    EXPECT_EQ(fixture::ReadText(), u"привет");
    EXPECT_EQ(UndoClipWrite(), UndoOutcome::Undone);
    EXPECT_EQ(fixture::ReadText(), u"\u00EF\u00F0\u00E8\u00E2\u00E5\u00F2");
}

TEST_F(ClipAutoRepairTest, OnlyTheLastWriteIsKept)
{
    fixture::PutText(kMisread);
    ClipRepairAutomatically();
    fixture::PutText(u"\u00EF\u00F0\u00E8\u00E2\u00E5\u00F2");
    ClipGetAndCorrect(1251, true);
    // Brings back the text from before the second write, not the kMisread of the first.
    EXPECT_EQ(UndoClipWrite(), UndoOutcome::Undone);
    EXPECT_EQ(fixture::ReadText(), u"\u00EF\u00F0\u00E8\u00E2\u00E5\u00F2");
}

TEST_F(ClipAutoRepairTest, RanksAndAppliesTheChosenRepair)
{
    fixture::PutText(kMisread);
    const std::optional<Ranking> ranking = ClipRankRepairs();
    ASSERT_TRUE(ranking);
    ASSERT_THAT(ranking->candidates, testing::Not(testing::IsEmpty()));
    EXPECT_EQ(ranking->candidates[0].text, kRepaired);
    // Any candidate, not only the best.
    const Candidate& other = ranking->candidates.back();
    // Just the layers are passed, so the repair is worked out again from the clipboard's text and
    // must match what the ranking promised.
    EXPECT_EQ(ClipApplyRepair(other.layers), ApplyOutcome::Applied);
    EXPECT_EQ(fixture::ReadText(), other.text);
    EXPECT_EQ(UndoClipWrite(), UndoOutcome::Undone);
    EXPECT_EQ(fixture::ReadText(), kMisread);
}

TEST_F(ClipAutoRepairTest, ApplyingToTextThatChangedSinceTouchesNothing)
{
    fixture::PutText(u"plain text now");
    // ASCII has the same bytes in 1251 and UTF-8, so this layer has nothing to repair here.
    EXPECT_EQ(ClipApplyRepair({kUtf8As1251}), ApplyOutcome::DoesNotFit);
    EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());
    EXPECT_FALSE(CanUndoClipWrite());
}

TEST_F(ClipAutoRepairTest, ARefusedWriteLeavesTheTextAndItsFormats)
{
    fixture::PutTextAndHtml(kMisread, "<p>copied</p>");
    {
        // The inner scope ends the refusal before the checks below read the clipboard.
        fixture::RefusingClipboard refusing;
        EXPECT_THROW(ClipRepairAutomatically(), Error);
    }
    EXPECT_EQ(fixture::ReadText(), kMisread);
    EXPECT_TRUE(fixture::HasFormat(fixture::HtmlFormat()));
    // A write that failed must not leave an undo behind.
    EXPECT_FALSE(CanUndoClipWrite());
}

}  // namespace
