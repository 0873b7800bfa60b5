// Our layer over the Win32 API: the clipboard object against the real
// clipboard, the application object's rules, and the work thread.
#include "base/error.h"
#include "clipboard_fixture.h"
#include "winlib/application.h"
#include "winlib/clipboard.h"
#include "winlib/work_thread.h"

#include <gtest/gtest.h>

namespace {

// The check comes from another thread's window, which cannot open the clipboard while this object
// still holds it.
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
        // The scope ends before the reads, since the fixture opens the clipboard through its own
        // window and would otherwise retry until it throws.
        ClipboardOpen open(clipboard);
        clipboard.SetAsText(u"one");
        clipboard.SetAsText(u"two");
    }
    EXPECT_EQ(fixture::ReadText(), u"two");
    // The HTML was put there beside the old text, so its absence shows that the clipboard was
    // emptied and not just given new text.
    EXPECT_FALSE(fixture::HasFormat(fixture::HtmlFormat()));
}

TEST(Title, IsTheProgramNameUpToItsFirstFullStopInLowerCaseAfterTheFirst)
{
    EXPECT_EQ(TitleFromFileName(L"C:\\Program Files\\cpcorrector.exe"), L"cpcorrector");
    // The cut is at the first full stop, so ".v2" goes too, and "CpFix" becomes "Cpfix".
    EXPECT_EQ(TitleFromFileName(L"C:\\x\\CpFix.v2.exe"), L"Cpfix");
    EXPECT_EQ(TitleFromFileName(L"Z:/tools/ABC"), L"Abc");
    // This expects the test executable itself to be named winlib_test.
    EXPECT_EQ(Application().Title(), L"winlib_test");
}

// The last character is compared with the full stop by code: "0" and "?" lie above it and get one,
// while ")" and "-" lie below and do not. Empty text stays empty.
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

// The work runs on a thread of its own, one at a time; what it hands back
// runs, and what it throws is thrown, where the window is told.
TEST(WorkThread, RunsOffTheWindowsThreadAndFinishesOnIt)
{
    constexpr UINT kDone = WM_APP + 7;
    HWND window = fixture::FixtureWindow();
    WorkThread work(kDone);
    auto waitForDone = [&] {
        MSG message;
        // Polls for about five seconds, taking only the kDone message of this window.
        for (int i = 0; i < 1000; ++i, Sleep(5))
            if (PeekMessageW(&message, window, kDone, kDone, PM_REMOVE)) return true;
        return false;
    };

    DWORD workedOn = 0, finishedOn = 0;
    ASSERT_TRUE(work.Start(window, [&]() -> WorkThread::Finisher {
        workedOn = GetCurrentThreadId();
        return [&] { finishedOn = GetCurrentThreadId(); };
    }));
    // Busy lasts until Finish, however soon the work ends, so this check and the refused second
    // start do not depend on timing.
    EXPECT_TRUE(work.Busy());
    EXPECT_FALSE(work.Start(window, [] { return WorkThread::Finisher(); })) << "one at a time";
    ASSERT_TRUE(waitForDone());
    EXPECT_TRUE(work.Busy()) << "until it is finished";
    work.Finish();
    EXPECT_FALSE(work.Busy());
    EXPECT_NE(workedOn, GetCurrentThreadId());
    EXPECT_EQ(finishedOn, GetCurrentThreadId());

    // Starting again shows that Finish freed the object. The error thrown on the worker still
    // produces the done message, surfaces from Finish on this thread, and leaves the object free
    // again.
    ASSERT_TRUE(work.Start(window, []() -> WorkThread::Finisher { throw Error("Out of luck"); }));
    ASSERT_TRUE(waitForDone());
    EXPECT_THROW(work.Finish(), Error);
    EXPECT_FALSE(work.Busy());
}

}  // namespace
