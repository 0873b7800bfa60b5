// The automatic repair from the window: Shift+Ctrl+F11, the tray menu's
// "Repair automatically" and "Undo last repair", and the "Detect" page.
#include "form_fixture.h"
#include "message_box_watcher.h"

namespace {

// UTF-8 bytes shown as Windows-1251: the first letter of kRight is D0 9F in UTF-8, and those two
// bytes are the first two characters here. One repair step of 1251 back to 65001 therefore gives
// kRight.
const std::u16string kMisread = u"РџСЂРёРІРµС‚, РјРёСЂ! РљР°Рє РґРµР»Р°?";
const std::u16string kRight = u"Привет, мир! Как дела?";
// Misread twice; its list of repairs holds more than one.
// Windows-1251 read as Latin-1; a worse reading takes it for Hebrew 1255.
const std::u16string kReadTwoWays = u"Ïðèâåò, ìèð!";
// Hotkey ids travel in the wParam of WM_HOTKEY, so this value and kSelectionHotkey must match the
// ids the form handles.
constexpr WPARAM kAutoHotkey = 2;
// Zero-based positions that index the grayed and checked states of a MenuSeen; they must follow
// the menu when its order changes.
constexpr size_t kUndoItem = 2;   // "Undo last repair" in the icon's menu
constexpr size_t kWatchItem = 3;  // "Repair copied text"
constexpr WPARAM kSelectionHotkey = 3;

// Each test acts through the form or its tray menu and then reads the outcome from the clipboard,
// the last balloon or the page's controls.
class DetectTest : public FormTest {
protected:
    void SetUp() override
    {
        // Undo must start with nothing to take back: TrayMenuRepairsAndUndoes expects its item
        // grayed in the first menu it opens, whichever test ran before.
        ForgetClipWrite();
        FormTest::SetUp();
    }
    std::wstring Balloon() const
    {
        const NOTIFYICONDATAW* balloon = LastBalloon();
        // With no balloon shown, a comparison fails with a readable "(none)" instead of reading
        // through null.
        return balloon ? balloon->szInfo : L"(none)";
    }
    std::wstring Cell(int row, int column) const
    {
        // The text starts empty, so a cell that yields nothing compares as an empty string; longer
        // text is cut at 255 characters.
        wchar_t text[256] = L"";
        ListView_GetItemText(form->ListView1, row, column, text, 256);
        return text;
    }
    void ShowDetectPage()
    {
        // Unlike TabCtrl_SetCurSel, this makes the tab control send its selection-change
        // notifications, so the form's own page switch runs as it does for a user.
        TabCtrl_SetCurFocus(form->PageControl1, layout::kDetectPage);
        Pump();
    }
};

TEST(AutoRepairBalloon, TextsAsTheyStand)
{
    // A layer names first the code page the text was wrongly read with, then the one it really was
    // in: 1251 and 65001 give "UTF-8 read as Windows-1251".
    EXPECT_EQ(AutoRepairText({true, Verdict::Repaired, {{1251, 65001}}}), L"Repaired: UTF-8 read as Windows-1251.");
    EXPECT_EQ(AutoRepairText({true, Verdict::LooksRight, {}}), L"Nothing to repair: the text looks right.");
    EXPECT_EQ(AutoRepairText({true, Verdict::NotSure, {}}),
              L"Not sure how this text was misread; it was left unchanged.");
    // The first member decides before the verdict does: with false there, even LooksRight gives
    // the empty-clipboard text.
    EXPECT_EQ(AutoRepairText({false, Verdict::LooksRight, {}}), L"Empty clipboard!");
}

TEST(AutoRepairBalloon, SaysHowManyCharactersCouldNotBeRecovered)
{
    // The same layers serve all cases, so only the count varies: 0 adds no clause, 1 takes the
    // singular and 2 the plural. The wording for copied text also carries the undo hint, as nobody
    // asked for that repair.
    const Layers utf8As1252{{1252, 65001}};
    const struct {
        size_t lost;
        const wchar_t* asked;
        const wchar_t* copied;
    } cases[] = {
        {0, L"Repaired: UTF-8 read as Windows-1252.",
         L"Repaired copied text: UTF-8 read as Windows-1252. Undo last repair takes it back."},
        {1, L"Repaired: UTF-8 read as Windows-1252; 1 character could not be recovered.",
         L"Repaired copied text: UTF-8 read as Windows-1252; 1 character could not be recovered. Undo last repair "
         L"takes it back."},
        {2, L"Repaired: UTF-8 read as Windows-1252; 2 characters could not be recovered.",
         L"Repaired copied text: UTF-8 read as Windows-1252; 2 characters could not be recovered. Undo last repair "
         L"takes it back."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AutoRepairText({true, Verdict::Repaired, utf8As1252, c.lost}), c.asked);
        EXPECT_EQ(CopiedTextRepairText({true, Verdict::Repaired, utf8As1252, c.lost}), c.copied);
    }
}

TEST_F(DetectTest, F11RepairsInPlaceAndSaysHow)
{
    fixture::PutText(kMisread);
    PressHotkey(kAutoHotkey);
    EXPECT_EQ(fixture::ReadText(), kRight);
    EXPECT_EQ(Balloon(), L"Repaired: UTF-8 read as Windows-1251.");
    EXPECT_STREQ(LastBalloon()->szInfoTitle, L"Corrector works now!");

    // The clipboard now holds kRight, so this press must find nothing to peel and report that
    // instead of repairing again.
    PressHotkey(kAutoHotkey);  // now right
    EXPECT_EQ(fixture::ReadText(), kRight);
    EXPECT_EQ(Balloon(), L"Nothing to repair: the text looks right.");
}

TEST_F(DetectTest, F11LeavesRightTextAndItsFormatsUntouched)
{
    fixture::PutTextAndHtml(u"ZURÜCK zum Anfang", "<b>kept</b>");
    PressHotkey(kAutoHotkey);
    EXPECT_EQ(fixture::ReadText(), u"ZURÜCK zum Anfang");
    EXPECT_TRUE(fixture::HasFormat(fixture::HtmlFormat()));
    // Emptying the clipboard to write it changes its owner, so an unchanged owner shows that not
    // even the same text was written back.
    EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());
    EXPECT_EQ(Balloon(), L"Nothing to repair: the text looks right.");
}

TEST_F(DetectTest, HeldF11RepairsOnce)
{
    // Text misread twice: a repeat would peel a layer that is not there.
    fixture::PutText(u"ÐŸÑ€Ð¸Ð²ÐµÑ‚, Ð¼Ð¸Ñ€! ÐšÐ°Ðº Ð´ÐµÐ»Ð°?");
    // False leaves the keys down, so the second call acts as the repeat of a held key; ReleaseKeys
    // then ends the hold for later tests.
    PressHotkey(kAutoHotkey, false);
    PressHotkey(kAutoHotkey, false);
    ReleaseKeys();
    EXPECT_EQ(fixture::ReadText(), kRight);
    // The text alone would not show a second run, since right text stays as it is, but that run
    // would raise its own balloon. Only calls with NIF_INFO count, as other tray icon calls show
    // no balloon.
    EXPECT_EQ(std::count_if(notifyCalls.begin(), notifyCalls.end(),
                            [](const NotifyCall& c) { return c.data.uFlags & NIF_INFO; }),
              1);
}

// The repair runs off the window's thread: the window goes on, a second
// press is ignored, and a clipboard that changed meanwhile is not written.
TEST_F(DetectTest, F11WorksOffTheWindowsThreadAndWritesOnlyTheTextItLookedAt)
{
    fixture::PutText(kMisread);
    // Sent directly and not through PressHotkey, so that the test gets control back while the
    // repair is still running.
    SendMessageW(form->Handle(), WM_HOTKEY, kAutoHotkey, 0);
    EXPECT_TRUE(form->Working()) << "the handler returned while the repair runs";
    const size_t balloons = notifyCalls.size();
    // The menu's handler shares the busy check with the hotkey; an ignored press makes no tray
    // icon call at all, so the count stays.
    form->Repair1Click();
    EXPECT_EQ(notifyCalls.size(), balloons) << "a press while one runs is ignored";
    // The copy comes before the wait, so the repair finishes against a clipboard that no longer
    // holds the text it examined.
    fixture::PutText(u"copied since");
    WaitWhileWorking();
    EXPECT_EQ(fixture::ReadText(), u"copied since");
    EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());
    EXPECT_EQ(Balloon(), L"The clipboard changed while its text was looked at; nothing was written.");
}

// Content marked private is worked on when a key asks, but what an undo
// would need of it is dropped once the clipboard changes.
TEST_F(DetectTest, WhatAnUndoKeepsOfPrivateContentGoesWhenTheClipboardChanges)
{
    // Both outcomes refuse the undo, but the wording tells them apart: without a mark the repair
    // is still remembered and found outdated, with a mark nothing is remembered any more.
    const struct {
        const wchar_t* mark;  // null: none
        const wchar_t* undone;
    } cases[] = {
        {nullptr, L"The clipboard has changed since the repair; nothing was undone."},
        {L"ExcludeClipboardContentFromMonitorProcessing", L"Nothing to undo."},
        {L"Clipboard Viewer Ignore", L"Nothing to undo."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark ? c.mark : L"no mark");
        if (c.mark)
            fixture::PutTextWith(kMisread, {{RegisterClipboardFormatW(c.mark), std::string(1, '\0')}});
        else
            fixture::PutText(kMisread);
        PressHotkey(kAutoHotkey);
        EXPECT_EQ(fixture::ReadText(), kRight) << "a key asks";
        fixture::PutText(u"copied since");
        // The condition is never met, so this pumps messages until the time is up. The form must
        // receive the clipboard change before Undo1Click, or the kept text would not be dropped
        // yet.
        Application().ProcessMessagesUntil([] { return false; }, 300);  // the clipboard's news
        form->Undo1Click();
        EXPECT_EQ(Balloon(), c.undone);
    }
}

TEST_F(DetectTest, RepairCopiedTextIsOffAtFirstAndKeptForTheNextStart)
{
    EXPECT_FALSE(form->Watching());
    // The states in MenuSeen are those of the open menu, before the choice takes effect: unchecked
    // here although Watching is true right afterwards.
    MenuSeen seen = RightClickAndChoose(form->TrayIcon1, L"Repair copied text");
    EXPECT_FALSE(seen.checked[kWatchItem]);
    EXPECT_TRUE(form->Watching());
    EXPECT_TRUE(RepairCopiedTextSetting());

    // A new form has only the stored setting to go by, so its state shows what was saved and not
    // what the old form held.
    MakeForm();
    EXPECT_TRUE(form->Watching()) << "kept across a start";
    seen = RightClickAndChoose(form->TrayIcon1, L"Repair copied text");
    EXPECT_TRUE(seen.checked[kWatchItem]);
    EXPECT_FALSE(form->Watching());
    MakeForm();
    EXPECT_FALSE(form->Watching());
}

// A clipboard that could not be put back exactly is never borrowed.
TEST_F(DetectTest, F10LeavesAClipboardItCannotKeepAsItIs)
{
    const UINT huge = RegisterClipboardFormatW(L"Huge");
    // 33 << 20 is 34,603,008 bytes, more than the program agrees to keep aside. It must find that
    // out before it empties the clipboard, as the format could not be put back afterwards.
    fixture::PutTextWith(u"kept", {{huge, std::string(33 << 20, 'x')}});
    PressHotkey(kSelectionHotkey);
    EXPECT_TRUE(fixture::HasFormat(huge));
    EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());
    EXPECT_EQ(Balloon(), L"The clipboard holds what could not be kept aside; nothing was done.");
}

TEST_F(DetectTest, F10OnABusyClipboardReportsTouchesNothingAndTheNextPressWorks)
{
    fixture::PutText(u"kept");
    {
        // Keeps the clipboard open for this block only; it has to be let go before the reads below
        // can open it.
        fixture::ClipboardHolder otherProgram;
        MessageBoxWatcher watcher;
        PressHotkey(kSelectionHotkey);
        ASSERT_EQ(watcher.Seen().size(), 1u);
        // Searching backwards from position 0 matches only at the start, so the reason that
        // follows the prefix may vary.
        EXPECT_EQ(watcher.Seen()[0].text.rfind(L"Cannot open clipboard: ", 0), 0u) << watcher.Seen()[0].text;
    }
    // A failed attempt must clear the busy state too, or every later press would be ignored as one
    // made during a repair.
    EXPECT_FALSE(form->Working());
    EXPECT_EQ(fixture::ReadText(), u"kept");
    EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());
    // The oversized format gives the next press an outcome of its own to report, without needing a
    // selection in another window.
    fixture::PutTextWith(u"kept", {{RegisterClipboardFormatW(L"Huge"), std::string(33 << 20, 'x')}});
    PressHotkey(kSelectionHotkey);
    EXPECT_EQ(Balloon(), L"The clipboard holds what could not be kept aside; nothing was done.") << "the next press";
}

TEST_F(DetectTest, TrayMenuRepairsAndUndoes)
{
    fixture::PutTextAndHtml(kMisread, "<p>copied</p>");
    MenuSeen seen = RightClickAndChoose(form->TrayIcon1, L"Repair automatically");
    // Choosing the item only starts the repair, which runs on another thread; the undo further
    // down is finished when its call returns.
    WaitWhileWorking();
    EXPECT_TRUE(seen.grayed[kUndoItem]) << "nothing to undo yet";
    EXPECT_EQ(fixture::ReadText(), kRight);
    EXPECT_EQ(Balloon(), L"Repaired: UTF-8 read as Windows-1251.");

    seen = RightClickAndChoose(form->TrayIcon1, L"Undo last repair");
    EXPECT_FALSE(seen.grayed[kUndoItem]);
    EXPECT_EQ(fixture::ReadText(), kMisread);
    EXPECT_TRUE(fixture::HasFormat(fixture::HtmlFormat())) << "the formats the write dropped come back";
    EXPECT_EQ(Balloon(), L"Undone: the clipboard holds its text from before the repair.");

    // Restore is chosen only to open the menu and read its states. An undo uses up what was
    // remembered, so the item is grayed again.
    seen = RightClickAndChoose(form->TrayIcon1, L"Restore");
    EXPECT_TRUE(seen.grayed[kUndoItem]) << "once";
}

TEST_F(DetectTest, UndoAfterSomeoneElseWroteTouchesNothing)
{
    // The Windows-1251 bytes of the Russian word read as Latin-1: EF, its first byte, stands for
    // the first letter expected below.
    fixture::PutText(u"\u00EF\u00F0\u00E8\u00E2\u00E5\u00F2");
    PressHotkey();  // the code-page repair is undone the same way
    EXPECT_EQ(fixture::ReadText(), u"привет");
    EXPECT_FALSE(RightClickAndChoose(form->TrayIcon1, L"Restore").grayed[kUndoItem]);

    fixture::PutText(u"copied since");
    EXPECT_TRUE(RightClickAndChoose(form->TrayIcon1, L"Restore").grayed[kUndoItem]);
    // Calling the handler passes by the grayed item, so the handler itself has to compare the
    // clipboard with what the repair wrote.
    form->Undo1Click();  // chosen just before the copy
    EXPECT_EQ(fixture::ReadText(), u"copied since");
    EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());
    EXPECT_EQ(Balloon(), L"The clipboard has changed since the repair; nothing was undone.");
}

TEST_F(DetectTest, DetectPageListsTheRepairsAndMarksF11s)
{
    fixture::PutText(kReadTwoWays);
    ShowDetectPage();
    EXPECT_TRUE(IsWindowVisible(form->TabSheet3));
    ASSERT_GE(ListView_GetItemCount(form->ListView1), 2);
    EXPECT_EQ(Cell(0, 0), L"Windows-1251 read as Latin-1 (F11)");
    EXPECT_EQ(Cell(0, 1), L"Привет, мир!");
    // The mark belongs to the first row alone, the one the label says the hotkey takes.
    EXPECT_EQ(Cell(1, 0).find(L"(F11)"), std::wstring::npos);
    EXPECT_EQ(WindowText(form->Label2), L"Shift+Ctrl+F11 takes the first: Windows-1251 read as Latin-1.");
    EXPECT_EQ(fixture::ReadText(), kReadTwoWays) << "looking writes nothing";

    fixture::PutText(u"plain text");
    // Button2 reads the clipboard anew; rows from the former text must go when the new one needs
    // no repair.
    SendMessageW(form->Button2, BM_CLICK, 0, 0);
    EXPECT_EQ(ListView_GetItemCount(form->ListView1), 0);
    EXPECT_EQ(WindowText(form->Label2), L"Nothing to repair: the text looks right.");

    fixture::PutImage();
    SendMessageW(form->Button2, BM_CLICK, 0, 0);
    EXPECT_EQ(WindowText(form->Label2), L"The clipboard holds no text.");
}

TEST_F(DetectTest, ApplyWritesTheChosenRepairWithUndo)
{
    fixture::PutText(kReadTwoWays);
    ShowDetectPage();
    ASSERT_GE(ListView_GetItemCount(form->ListView1), 2);
    // Both cells are read before Button3 is pressed, so the checks don't depend on what the list
    // shows afterwards.
    const std::wstring second = Cell(1, 0);
    const std::wstring secondText = Cell(1, 1);
    ListView_SetItemState(form->ListView1, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(form->Button3, BM_CLICK, 0, 0);
    // On Windows wchar_t holds one UTF-16 unit, so copying unit by unit changes only the type.
    EXPECT_EQ(fixture::ReadText(), std::u16string(secondText.begin(), secondText.end()));
    EXPECT_EQ(WindowText(form->Label2),
              L"Applied: " + second + L". \"Undo last repair\" in the icon's menu takes it back.");
    form->Undo1Click();
    EXPECT_EQ(fixture::ReadText(), kReadTwoWays);

    // The text changed since the list was made: nothing is written.
    ListView_SetItemState(form->ListView1, 0, LVIS_SELECTED, LVIS_SELECTED);
    // The rows still describe the former text, so applying one now would overwrite the newer copy;
    // the button must compare first.
    fixture::PutText(u"copied since");
    SendMessageW(form->Button3, BM_CLICK, 0, 0);
    EXPECT_EQ(fixture::ReadText(), u"copied since");
    EXPECT_EQ(WindowText(form->Label2), L"The clipboard's text has changed; press Refresh.");
}

TEST_F(DetectTest, DetectPageSharesTheFormsFontAndScales)
{
    // These heights and places hold at 96 dpi, where the form has to start for the scaled values
    // below to follow.
    for (HWND control : {form->ListView1, form->Label2, form->Button2, form->Button3})
        EXPECT_EQ(FontOf(control).lfHeight, -11);
    const RECT apply = PlaceIn(form->Button3);
    EXPECT_EQ(apply.left, 256);
    EXPECT_EQ(apply.top, 224);
    RECT suggested{100, 100, 100 + 600, 100 + 500};
    // Going from 96 to 144 dpi multiplies by 1.5: left 256 becomes 384, and height 11 becomes
    // 16.5, rounded to 17. Scaling from 8 points would give 16 instead.
    SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(PlaceIn(form->Button3).left, 384);
    EXPECT_EQ(FontOf(form->ListView1).lfHeight, -17);
    EXPECT_EQ(ListView_GetColumnWidth(form->ListView1, 0), 225);
}

// Plain TEST and not DetectTest, because the keys must be taken before a form is built and tries
// to register them.
TEST(AutoHotkey, EachTakenHotkeyIsSaidOnThePageAndInTheTooltip)
{
    const struct {
        std::vector<UINT> taken;
        const wchar_t* said;
    } cases[] = {
        {{VK_F10}, L"Shift+Ctrl+F10 is taken by another program."},
        {{VK_F10, VK_F11}, L"Shift+Ctrl+F10 and F11 are taken by other programs."},
    };
    HWND other = fixture::FixtureWindow();
    for (const auto& c : cases) {
        // A key combination can be registered only once in the whole system, so holding it in the
        // fixture window makes the form's own attempt fail. The key code doubles as an id unique
        // within that window.
        for (UINT key : c.taken) ASSERT_TRUE(RegisterHotKey(other, static_cast<int>(key), MOD_CONTROL | MOD_SHIFT, key));
        std::wstring label, tooltip;
        {
            // The texts are copied out while the form lives; it is gone before the keys are
            // released and the results compared.
            TForm7 form;
            label = WindowText(form.Label3);
            tooltip = form.TrayIcon1.Hint;
        }
        for (UINT key : c.taken) UnregisterHotKey(other, static_cast<int>(key));
        EXPECT_EQ(label, c.said);
        EXPECT_EQ(tooltip, std::wstring(L"shell_test\n") + c.said);
    }
}

TEST(AutoHotkey, TakenIsSaidOnItsPageAndInTheTooltipWithNoBox)
{
    HWND other = fixture::FixtureWindow();
    ASSERT_TRUE(RegisterHotKey(other, 8, MOD_CONTROL | MOD_SHIFT, VK_F11));
    std::vector<SeenMessageBox> seen;
    std::wstring label, tooltip;
    {
        // Set up before the form, so that a box raised while the form is being built would be seen
        // as well.
        MessageBoxWatcher watcher;
        TForm7 form;
        label = WindowText(form.Label3);
        tooltip = form.TrayIcon1.Hint;
        seen = watcher.Seen();
    }
    UnregisterHotKey(other, 8);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(label, L"Shift+Ctrl+F11 is taken by another program.");
    EXPECT_EQ(tooltip, L"shell_test\nShift+Ctrl+F11 is taken by another program.");
}

}  // namespace
