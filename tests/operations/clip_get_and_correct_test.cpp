// ClipGetAndCorrect against the real clipboard.
#include "base/error.h"
#include "clipboard_fixture.h"
#include "operations/clip_get_and_correct.h"
#include "operations/text_block.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;
using testing::StartsWith;

const std::u16string kWidened = u"\u00EF\u00F0\u00E8\u00E2\u00E5\u00F2";  // привет in 1251, widened
const std::u16string kRepaired = u"привет";

using Call = ClipCorrection;

// Leaves the third argument at its default, with which the repaired text is also returned in
// Result.
Call Correct(int32_t codePage, bool setClip) { return ClipGetAndCorrect(codePage, setClip); }

// Turns a thrown Error into its message. "no error" makes a call that wrongly succeeds show up as
// a readable mismatch.
std::string ErrorOf(int32_t codePage, bool setClip)
{
    try {
        Correct(codePage, setClip);
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

TEST(ClipGetAndCorrect, RepairsWidenedTextAndWritesItBackAsTheOwner)
{
    fixture::PutText(kWidened);
    const Call call = Correct(1251, true);
    EXPECT_EQ(call.Result, kRepaired);
    // All six units are below U+0100, so the text may be widened bytes and is not taken for
    // genuine Unicode.
    EXPECT_FALSE(call.Unicode);
    EXPECT_EQ(call.outcome, ClipOutcome::Corrected);
    EXPECT_EQ(fixture::ReadText(), kRepaired);
    // Emptying the clipboard makes the writer its owner, so a changed owner shows that the write
    // really took place.
    EXPECT_NE(fixture::Owner(), fixture::FixtureWindow());
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
}

TEST(ClipGetAndCorrect, ImageOnlyGivesNothingAndStays)
{
    fixture::PutImage();
    const Call call = Correct(1251, true);
    EXPECT_EQ(call.Result, u"");
    // The outcome is what tells "no text" from an empty text, which also gives an empty Result but
    // counts as Corrected.
    EXPECT_EQ(call.outcome, ClipOutcome::NoText);
    EXPECT_TRUE(fixture::HasFormat(CF_DIB));
    EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());
}

TEST(ClipGetAndCorrect, WriteBackLeavesOnlyTheText)
{
    fixture::PutTextAndHtml(kWidened, "<b>ab</b>");
    const Call call = Correct(1251, true);
    EXPECT_EQ(call.Result, kRepaired);
    EXPECT_EQ(fixture::ReadText(), kRepaired);
    EXPECT_FALSE(fixture::HasFormat(fixture::HtmlFormat()));
}

// Writing back text the repair did not change would only drop the other
// formats (a web page's HTML, an image) and the locale.
TEST(ClipGetAndCorrect, TextThatStaysAsItWasIsNotWrittenBack)
{
    struct Case {
        std::u16string text;
        bool unicode;
    };
    // Three ways to stay unchanged: U+0416 does not fit in a byte, so the text is genuine and its
    // é is not turned into й (E9 in 1251); ASCII reads the same in 1251; the empty text has
    // nothing to convert.
    for (const Case& c : {Case{u"ab \u0416 \u00E9", true}, Case{u"plain ascii", false}, Case{u"", false}}) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        fixture::PutTextAndHtml(c.text, "<b>ab</b>");
        const Call call = Correct(1251, true);
        EXPECT_EQ(call.Result, c.text);
        EXPECT_EQ(call.Unicode, c.unicode);
        EXPECT_EQ(call.outcome, ClipOutcome::Corrected);
        EXPECT_EQ(fixture::ReadText(), c.text);
        EXPECT_TRUE(fixture::HasFormat(fixture::HtmlFormat()));
        EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());
    }
}

TEST(ClipGetAndCorrect, BytesAfterTheTerminatorTakeNoPart)
{
    // The text is the first two units, п and р in 1251. What follows the zero is leftover memory
    // and must affect neither the result nor the Unicode verdict.
    const char16_t block[] = {0x00EF, 0x00F0, 0x0000, 0x0416, 0x4141, 0x0000};
    fixture::PutTextBlock(block, sizeof block);
    const Call call = Correct(1251, true);
    EXPECT_EQ(call.Result, u"пр");
    EXPECT_FALSE(call.Unicode) << "U+0416 after the terminator must not make the text genuine Unicode";
}

TEST(ClipGetAndCorrect, BlockWithoutTerminatorAndOddSizeGivesAllWholeUnits)
{
    // Five bytes make two little-endian units, 00EF and 00F0. The lone E8 is half a unit and is
    // dropped; with no terminator, the block's size has to end the text.
    const unsigned char block[] = {0xEF, 0x00, 0xF0, 0x00, 0xE8};
    fixture::PutTextBlock(block, sizeof block);
    EXPECT_EQ(Correct(1251, false).Result, u"пр");
}

TEST(ClipGetAndCorrect, SecondCallFindsTheRepairedTextGenuine)
{
    fixture::PutText(kWidened);
    const Call first = Correct(1251, true);
    // The first call left Cyrillic letters, which are above U+00FF, so this one recognises them
    // and leaves them alone. Repeating the call does no harm.
    const Call second = Correct(1251, true);
    EXPECT_FALSE(first.Unicode);
    EXPECT_TRUE(second.Unicode);
    EXPECT_EQ(second.Result, kRepaired);
    EXPECT_EQ(fixture::ReadText(), kRepaired);
}

// The hotkey asks for no copy of the result: the clipboard's block is the
// only one, written in place, and holds the text and nothing after it.
TEST(ClipGetAndCorrect, WithoutTheResultKeptTheClipboardHoldsTheRepairAlone)
{
    struct Case {
        std::u16string widened, repaired;
        int32_t codePage;
    };
    std::u16string utf8, repaired;
    // The decoded text is shorter than its source: 20 words of 13 units make 260, which repair to
    // 20 times 7, or 140. A block with room for the source therefore has to be shrunk.
    for (int i = 0; i < 20; ++i) {
        utf8 += u"\u00D0\u00BF\u00D1\u0080\u00D0\u00B8\u00D0\u00B2\u00D0\u00B5\u00D1\u0082 ";
        repaired += kRepaired + u" ";
    }
    for (const Case& c : {Case{kWidened, kRepaired, 1251}, Case{utf8, repaired, 65001}}) {
        fixture::PutText(c.widened);
        const Call call = ClipGetAndCorrect(c.codePage, true, false);
        EXPECT_EQ(call.Result, u"");
        // With no copy returned, the length is the caller's only measure of the repair: 6 for the
        // 1251 case, 140 for the UTF-8 one.
        EXPECT_EQ(call.length, c.repaired.size());
        EXPECT_EQ(call.outcome, ClipOutcome::Corrected);
        ClipboardOpen open(Clipboard());
        // The handle stays the clipboard's property: it is locked and read here, but must not be
        // freed.
        const HANDLE block = GetClipboardData(CF_UNICODETEXT);
        ASSERT_NE(block, nullptr);
        GlobalLockGuard lock(block);
        EXPECT_EQ(UnitsOfBlock(lock.get(), GlobalSize(block)), c.repaired);
        // For the UTF-8 case the limit is 141 * 2 + 16 = 298 bytes, while room for the 260 source
        // units and a terminator would take 522.
        EXPECT_LE(GlobalSize(block), (c.repaired.size() + 1) * 2 + 16) << "the room after the text is given back";
    }
}

TEST(ClipGetAndCorrect, WithoutWriteBackContentAndOwnerStay)
{
    fixture::PutTextAndHtml(kWidened, "<i>x</i>");
    const Call call = Correct(1251, false);
    // The repair is still returned; setClip decides just whether it is written.
    EXPECT_EQ(call.Result, kRepaired);
    EXPECT_EQ(fixture::ReadText(), kWidened);
    EXPECT_TRUE(fixture::HasFormat(fixture::HtmlFormat()));
    EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());
}

// Text that gives nothing in the code page is never replaced by nothing.
TEST(ClipGetAndCorrect, UndecodableTextIsLeftAsItWas)
{
    struct Case {
        std::u16string text;
        int32_t codePage;
    };
    // The E9 that ends "café" opens a three-byte UTF-8 sequence with nothing after it. Code pages
    // 1200 and 1201 are UTF-16, where the single byte 41 is no whole unit.
    for (const Case& c : {Case{u"caf\u00E9", 65001}, Case{u"A", 1200}, Case{u"A", 1201}}) {
        SCOPED_TRACE(c.codePage);
        fixture::PutTextAndHtml(c.text, "<p>kept</p>");
        const Call call = Correct(c.codePage, true);
        EXPECT_EQ(call.Result, u"");
        EXPECT_FALSE(call.Unicode);
        EXPECT_EQ(call.outcome, ClipOutcome::Undecodable);
        EXPECT_EQ(fixture::ReadText(), c.text);
        EXPECT_TRUE(fixture::HasFormat(fixture::HtmlFormat()));
        EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());
    }
}

TEST(ClipGetAndCorrect, ClipboardHeldByAnotherWindowFailsAndChangesNothing)
{
    fixture::PutText(kWidened);
    {
        fixture::ClipboardHolder holder;
        // Only the start is compared, since the rest of the message tells the particular cause.
        EXPECT_THAT(ErrorOf(1251, true), StartsWith("Cannot open clipboard: "));
    }
    EXPECT_EQ(fixture::ReadText(), kWidened);
    EXPECT_EQ(Correct(1251, true).Result, kRepaired) << "works again once the other window lets go";
}

TEST(ClipGetAndCorrect, ClipboardOpenedForAMomentByAnotherWindowIsWaitedFor)
{
    fixture::PutText(kWidened);
    // This holder lets go by itself, unlike the one above that stays until its scope ends, so the
    // call has to try again instead of failing at once.
    fixture::ClipboardHolder viewer(30);
    EXPECT_EQ(Correct(1251, true).Result, kRepaired);
    EXPECT_EQ(fixture::ReadText(), kRepaired);
}

TEST(ClipGetAndCorrect, UnknownCodePageFailsChangesNothingAndClosesTheClipboard)
{
    fixture::PutText(kWidened);
    EXPECT_EQ(ErrorOf(12345, true), "Invalid code page");
    EXPECT_EQ(fixture::ReadText(), kWidened);
    EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());
    // The error must not skip closing the clipboard; if it did, other programs could not open it.
    EXPECT_TRUE(fixture::AnotherWindowCanOpen());
}

TEST(ClipGetAndCorrect, RefusedWritePutsTheOriginalTextBack)
{
    fixture::PutText(kWidened);
    {
        fixture::RefusingClipboard refusing;
        EXPECT_EQ(ErrorOf(1251, true), "Out of system resources");
    }
    // The owner is not checked here: putting the text back is itself a write and may change it.
    EXPECT_EQ(fixture::ReadText(), kWidened);
    EXPECT_TRUE(fixture::AnotherWindowCanOpen());
}

TEST(UnitsOfBlock, CutsAtTheFirstNulOrTakesEveryWholeUnit)
{
    const char16_t units[] = {u'a', u'b', 0, u'c'};
    EXPECT_EQ(UnitsOfBlock(units, sizeof units), u"ab");
    // Five bytes hold a and b plus half of the zero unit, so here the size ends the text, not the
    // terminator.
    EXPECT_EQ(UnitsOfBlock(units, 5), u"ab");
    EXPECT_EQ(UnitsOfBlock(units, 3), u"a");
    // One byte is no whole unit, so nothing may be read from the block.
    EXPECT_EQ(UnitsOfBlock(units, 1), u"");
    EXPECT_EQ(UnitsOfBlock(units, 0), u"");
}

}  // namespace
