// Our layer over the Win32 API: the clipboard object against the real
// clipboard, and the application object's rules.
#include "clipboard_fixture.h"
#include "winlib/application.h"
#include "winlib/clipboard.h"

#include <gtest/gtest.h>

namespace {

TEST(TClipboard, OpenAndCloseNest)
{
    TClipboard clipboard;
    clipboard.Open();
    clipboard.Open();
    clipboard.Close();
    EXPECT_FALSE(fixture::AnotherWindowCanOpen()) << "the inner Close must not close";
    clipboard.Close();
    EXPECT_TRUE(fixture::AnotherWindowCanOpen());
    clipboard.Close();  // one too many: harmless
}

TEST(TClipboard, OnlyTheFirstWriteAfterOpeningEmptiesTheClipboard)
{
    fixture::PutTextAndHtml(u"old", "<p>old</p>");
    TClipboard clipboard;
    {
        ClipboardOpen open(clipboard);
        clipboard.SetAsText(u"one");
        clipboard.SetAsText(u"two");
    }
    EXPECT_EQ(fixture::ReadText(), u"two");
    EXPECT_FALSE(fixture::HasFormat(fixture::HtmlFormat()));
}

TEST(Title, IsTheProgramNameUpToItsFirstFullStopInLowerCaseAfterTheFirst)
{
    EXPECT_EQ(TitleFromFileName(L"C:\\Program Files\\cpcorrector.exe"), L"cpcorrector");
    EXPECT_EQ(TitleFromFileName(L"C:\\x\\CpFix.v2.exe"), L"Cpfix");
    EXPECT_EQ(TitleFromFileName(L"Z:/tools/ABC"), L"Abc");
    EXPECT_EQ(Application().Title(), L"winlib_test");
}

TEST(ErrorReport, AddsAFullStopAfterACharacterAboveIt)
{
    EXPECT_EQ(ErrorReportText("Invalid code page"), L"Invalid code page.");
    EXPECT_EQ(ErrorReportText("Done."), L"Done.");
    EXPECT_EQ(ErrorReportText("Why?"), L"Why?.");
    EXPECT_EQ(ErrorReportText("Odd (1)"), L"Odd (1)");
    EXPECT_EQ(ErrorReportText("Minus -"), L"Minus -");
    EXPECT_EQ(ErrorReportText("Sloppy 0"), L"Sloppy 0.");
    EXPECT_EQ(ErrorReportText(""), L"");
}

}  // namespace
