// The window, tray icon and hotkey in-process under Wine: real windows, real
// messages, the real clipboard; Shell_NotifyIconW watched as it is called.
#include "form_fixture.h"
#include "message_box_watcher.h"
#include "winlib/dpi.h"

namespace {

// ---- the rules behind the window ----

TEST(CodePageBox, ReadsASigned32BitNumberOr1251)
{
    // The accepted range is exactly that of a signed 32-bit number: 2147483647 is read, 2147483648
    // falls back to 1251. A leading sign is allowed, but a leading space, a trailing letter or an
    // empty box gives 1251. The smallest value is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit an int.
    const std::pair<const wchar_t*, int32_t> cases[] = {
        {L"1251", 1251}, {L"65001", 65001}, {L"0", 0},      {L"-5", -5},     {L"+866", 866},
        {L"", 1251},     {L"abc", 1251},    {L"12a", 1251}, {L" 866", 1251}, {L"2147483647", 2147483647},
        {L"2147483648", 1251}, {L"-2147483648", int32_t(-2147483647 - 1)}, {L"99999999999", 1251},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(CodePageFromText(text), number) << text;
}

TEST(HotkeyBalloon, TextsAsTheyStand)
{
    // The second value of the braces picks the True or False at the end. The strings are compared
    // letter for letter, odd spelling included, so rewording them in the program means changing
    // them here as well.
    EXPECT_EQ(HotkeyBalloonText({u"", false, ClipOutcome::Corrected, 1}, 1251),
              L"You clipboard was corrected.\r\nEncoding was Enicode:False");
    EXPECT_EQ(HotkeyBalloonText({u"", true, ClipOutcome::Corrected, 1}, 1251),
              L"You clipboard was corrected.\r\nEncoding was Enicode:True");
    // With the fourth value left at its default, a Corrected outcome reads as an empty clipboard,
    // the same text that NoText gives; only the 1 in the cases above makes it a correction.
    EXPECT_EQ(HotkeyBalloonText({u"", false, ClipOutcome::Corrected}, 1251), L"Empty clipboard!");
    EXPECT_EQ(HotkeyBalloonText({u"", true, ClipOutcome::NoText}, 1251), L"Empty clipboard!");
    EXPECT_EQ(HotkeyBalloonText({u"", false, ClipOutcome::Undecodable}, 65001),
              L"The clipboard text is not valid in code page 65001; it was left unchanged.");
}

// ---- the window ----

struct Expected {
    const char* name;
    // A pointer to member, so that the table can name a control before any form is looked at; the
    // handle is read from the form under test when the row is checked.
    HWND TForm7::*component;
    const wchar_t* windowClass;
    const wchar_t* text;
    HWND TForm7::*parent;
    RECT place;  // left, top, right, bottom at 96 dpi
};

TEST_F(FormTest, ComponentsCaptionsAndPlacesAt96Dpi)
{
    // An assertion that ends the test, because every pixel value below holds at 96 dpi only and
    // would otherwise fail line by line.
    ASSERT_EQ(WindowDpi(form->Handle()), 96u) << "this test expects the usual density";
    // Places are in the client coordinates of the parent page, with right and bottom exclusive:
    // Button1 from 256 to 337 is 81 wide, and from 224 to 249 is 25 high.
    // LayoutFollowsADensityChange starts from these same numbers, so the two tests change
    // together.
    const Expected components[] = {
        {"Memo2", &TForm7::Memo2, L"Edit", L"", &TForm7::TabSheet1, {16, 16, 335, 216}},
        {"CheckBox1", &TForm7::CheckBox1, L"Button", L"Set clipboard ", &TForm7::TabSheet1, {16, 228, 97, 245}},
        {"Label1", &TForm7::Label1, L"Static", L"Code page:", &TForm7::TabSheet1, {128, 229, 184, 242}},
        {"Edit1", &TForm7::Edit1, L"Edit", L"1251", &TForm7::TabSheet1, {192, 226, 250, 247}},
        {"Button1", &TForm7::Button1, L"Button", L"Get and Fix", &TForm7::TabSheet1, {256, 224, 337, 249}},
    };
    for (const Expected& e : components) {
        SCOPED_TRACE(e.name);
        // get() is needed because unique_ptr has no ->* operator of its own.
        HWND control = form.get()->*e.component;
        EXPECT_EQ(ClassOf(control), e.windowClass);
        EXPECT_EQ(WindowText(control), e.text);
        EXPECT_EQ(GetParent(control), form.get()->*e.parent);
        const RECT r = PlaceIn(control);
        EXPECT_EQ(r.left, e.place.left);
        EXPECT_EQ(r.top, e.place.top);
        EXPECT_EQ(r.right, e.place.right);
        EXPECT_EQ(r.bottom, e.place.bottom);
        // A negative lfHeight asks for a character height without the internal leading: 8 points
        // at 96 dpi are 8 * 96 / 72 = 10.67, rounded to 11 pixels.
        EXPECT_EQ(FontOf(control).lfHeight, -11);
        EXPECT_STREQ(FontOf(control).lfFaceName, L"Tahoma");
    }

    EXPECT_EQ(WindowText(form->Handle()), L"Code page corrector");
    RECT client;
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, 350);
    EXPECT_EQ(client.bottom, 293);
    RECT pages;
    GetClientRect(form->PageControl1, &pages);
    EXPECT_EQ(pages.right, 350);
    EXPECT_EQ(pages.bottom, 293);

    // Memo1 fills the "About" page within 3 pixels, in bold Tahoma.
    RECT sheet, memo1 = PlaceIn(form->Memo1);
    // A client rectangle starts at 0,0, so its right and bottom edges less those of Memo1 are the
    // margins. The subtraction makes sense only while TabSheet2 is the parent of Memo1, since
    // PlaceIn answers in the parent's coordinates.
    GetClientRect(form->TabSheet2, &sheet);
    EXPECT_EQ(memo1.left, 3);
    EXPECT_EQ(memo1.top, 3);
    EXPECT_EQ(sheet.right - memo1.right, 3);
    EXPECT_EQ(sheet.bottom - memo1.bottom, 3);
    EXPECT_EQ(FontOf(form->Memo1).lfHeight, -12);
    EXPECT_EQ(FontOf(form->Memo1).lfWeight, FW_BOLD);
}

TEST_F(FormTest, StartingValuesStylesAndPages)
{
    EXPECT_EQ(WindowText(form->Edit1), L"1251");
    EXPECT_FALSE(IsChecked(form->CheckBox1));
    EXPECT_EQ(WindowText(form->Memo2), L"");
    // ES_NUMBER holds back typed characters only. SetWindowTextW gets past it, which is how other
    // tests put "abc" into the box, so CodePageFromText still has to cope with such text.
    EXPECT_TRUE(GetWindowLongW(form->Edit1, GWL_STYLE) & ES_NUMBER);
    for (HWND memo : {form->Memo1, form->Memo2}) EXPECT_TRUE(GetWindowLongW(memo, GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongW(form->Memo2, GWL_STYLE) & WS_VSCROLL);
    const LONG style = GetWindowLongW(form->Handle(), GWL_STYLE);
    // The style is a group of several bits, so the masked value is compared with the whole group;
    // a plain truth test would pass with just one of them set.
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);

    // The order of the tabs is not that of the names: index 0 shows TabSheet1, index 1 TabSheet3
    // and index 2 TabSheet2.
    EXPECT_EQ(TabCtrl_GetItemCount(form->PageControl1), 3);
    EXPECT_EQ(TabCtrl_GetCurSel(form->PageControl1), 0);
    EXPECT_TRUE(IsWindowVisible(form->TabSheet1));
    EXPECT_FALSE(IsWindowVisible(form->TabSheet2));
    EXPECT_FALSE(IsWindowVisible(form->TabSheet3));
    // The last line is taken from the layout's own text, so it can change there without touching
    // this test. The text must keep at least one line feed, because wcsrchr returns null without
    // one and the + 1 would then point nowhere.
    EXPECT_EQ(WindowText(form->Memo1),
              L"Simple clipboard-base code page corrector\r\n\r\nPress Shift + Control + F12 to fix clipboard code "
              L"\r\npage.\r\n\r\n" +
                  std::wstring(wcsrchr(layout::kAboutText, L'\n') + 1));

    // Choosing the "About" tab shows its page.
    TabCtrl_SetCurFocus(form->PageControl1, 2);
    Pump();
    EXPECT_TRUE(IsWindowVisible(form->TabSheet2));
    EXPECT_FALSE(IsWindowVisible(form->TabSheet1));
}

TEST_F(FormTest, TabOrderAndCentring)
{
    // The walk starts at the button and asks three times for the next tab stop. Label1 stands
    // right before Edit1 in the window order but is passed over, as it is no tab stop.
    std::vector<HWND> order{form->Button1};
    for (int i = 0; i < 3; ++i) order.push_back(GetNextDlgTabItem(form->Handle(), order.back(), FALSE));
    EXPECT_THAT(order, ElementsAre(form->Button1, form->Edit1, form->CheckBox1, form->Memo2));

    RECT window;
    GetWindowRect(form->Handle(), &window);
    // Halving an odd sum drops half a pixel, hence the tolerance of 1.
    EXPECT_NEAR((window.left + window.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

TEST_F(FormTest, LayoutFollowsADensityChange)
{
    // The rectangle that comes with WM_DPICHANGED is the window's new place, which the form has to
    // take over as it stands: left 100 and width 600 are checked at the end.
    RECT suggested{100, 100, 100 + 600, 100 + 500};
    SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    const RECT button = PlaceIn(form->Button1);
    // 144 dpi is 1.5 times 96: left 256 becomes 384 and top 224 becomes 336. Halves round up, so
    // the width 81 gives 121.5 and then 122, the height 25 gives 37.5 and then 38, and the memo's
    // width 319 gives 478.5 and then 479.
    EXPECT_EQ(button.left, 384);
    EXPECT_EQ(button.top, 336);
    EXPECT_EQ(button.right - button.left, 122);
    EXPECT_EQ(button.bottom - button.top, 38);
    const RECT memo = PlaceIn(form->Memo2);
    EXPECT_EQ(memo.left, 24);
    EXPECT_EQ(memo.right - memo.left, 479);
    // Font heights scale from the pixel values at 96 dpi: 11 becomes 16.5 and rounds to 17, 12
    // becomes 18.
    EXPECT_EQ(FontOf(form->Button1).lfHeight, -17);
    EXPECT_EQ(FontOf(form->Memo1).lfHeight, -18);
    RECT window;
    GetWindowRect(form->Handle(), &window);
    EXPECT_EQ(window.left, 100);
    EXPECT_EQ(window.right - window.left, 600);
}

// GetIconInfo hands out copies of the icon's bitmaps that the caller must delete, or each call
// leaks two GDI objects. A monochrome icon has no colour bitmap, so its width is read from the
// mask. A handle that is no icon gives 0, which matches no expected size.
int IconWidth(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

// The window's icons and the notification area's are at the sizes the
// system asks for at each density from 100 % to 200 %; the icon file holds
// each of them, so none is scaled.
TEST_F(FormTest, IconsAreTheSizesTheSystemAsksForAtEachDensity)
{
    for (const UINT dpi : {96u, 120u, 144u, 192u}) {
        SCOPED_TRACE(dpi);
        RECT suggested{100, 100, 100 + 600, 100 + 500};
        // Emptied in each round so that the last entry can only stem from this density change. The
        // first round sends 96 to a window already at 96, and the icon must be replaced even then.
        notifyCalls.clear();
        SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        const auto big = reinterpret_cast<HICON>(SendMessageW(form->Handle(), WM_GETICON, ICON_BIG, 0));
        const auto small = reinterpret_cast<HICON>(SendMessageW(form->Handle(), WM_GETICON, ICON_SMALL, 0));
        EXPECT_EQ(IconWidth(big), SystemMetricForDpi(SM_CXICON, dpi));
        EXPECT_EQ(IconWidth(small), SystemMetricForDpi(SM_CXSMICON, dpi));
        ASSERT_FALSE(notifyCalls.empty()) << "the notification area's icon was not replaced";
        // The handles themselves are compared: the notification area must be given the very icon
        // the window returns as its small one, not a second copy of equal size.
        EXPECT_EQ(notifyCalls.back().data.hIcon, small);
    }
}

// ---- the keyboard ----

TEST_F(FormTest, EscInAResultBoxDestroysNothing)
{
    // Not the default 1251, so that the repair at the end can succeed only if the box is still
    // read.
    SetCodePage(L"65001");
    // A multi-line edit control that takes itself to be in a dialog answers Esc by sending
    // WM_CLOSE to its parent. Here the parent is a tab page, and default handling of that message
    // would destroy the page with all its controls.
    Key(form->Memo2, VK_ESCAPE);
    // TabCtrl_SetCurFocus makes the control notify its parent of the change, as a user's click
    // does; TabCtrl_SetCurSel would move the selection without a notification.
    TabCtrl_SetCurFocus(form->PageControl1, 1);
    Pump();
    Key(form->ListView1, VK_ESCAPE);
    TabCtrl_SetCurFocus(form->PageControl1, 2);
    Pump();
    Key(form->Memo1, VK_ESCAPE);
    for (HWND window : {form->Handle(), form->TabSheet1, form->TabSheet2, form->TabSheet3, form->Edit1, form->Memo1,
                        form->Memo2, form->ListView1})
        EXPECT_TRUE(IsWindow(window));
    // The code-page box is still there and still read.
    fixture::PutText(u"\u00D0\u00BF\u00D1\u0080\u00D0\u00B8");
    // The six units are the bytes D0 BF, D1 80 and D0 B8, the UTF-8 pairs for п, р and и. Read as
    // 1251 they would give six characters instead of three.
    PressHotkey();
    EXPECT_EQ(fixture::ReadText(), u"при");
}

TEST_F(FormTest, EnterInTheCodePageBoxDoesWhatGetAndFixDoes)
{
    // Key posts the key and runs the program's own message loop, since Enter is turned into a
    // button press there; a message sent straight to the box would bypass that step.
    fixture::PutText(kWidened);
    Key(form->Edit1, VK_RETURN);
    EXPECT_EQ(WindowText(form->Memo2), kRepairedWide);
    EXPECT_TRUE(GetWindowLongW(form->Button1, GWL_STYLE) & BS_DEFPUSHBUTTON);
}

TEST_F(FormTest, CtrlTabTurnsThePagesAndTabReachesTheirTabs)
{
    // SetKeyboardState changes the key table of this thread, where 0x80 marks a key as held. The
    // saved table is put back after the last key, or the following tests would run with Ctrl and
    // Shift down.
    BYTE saved[256], keys[256];
    GetKeyboardState(saved);
    std::copy(std::begin(saved), std::end(saved), keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    Key(form->Edit1, VK_TAB);
    EXPECT_EQ(TabCtrl_GetCurSel(form->PageControl1), 1);
    EXPECT_TRUE(IsWindowVisible(form->TabSheet3));
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    // VK_CONTROL is still set in keys, so this is Ctrl + Shift + Tab, going back from page 1 to
    // page 0. It is sent to ListView1 because that control lies on the page now showing.
    Key(form->ListView1, VK_TAB);
    EXPECT_EQ(TabCtrl_GetCurSel(form->PageControl1), 0);
    EXPECT_TRUE(IsWindowVisible(form->TabSheet1));
    SetKeyboardState(saved);

    EXPECT_EQ(GetNextDlgTabItem(form->Handle(), form->Memo2, FALSE), form->PageControl1);
    // A screen reader names a box by the label just before it.
    EXPECT_EQ(GetWindow(form->Edit1, GW_HWNDPREV), form->Label1);
}

// ---- the button ----

TEST_F(FormTest, ButtonShowsTheRepairAndWritesBackOnlyWhenChecked)
{
    for (bool writeBack : {false, true}) {
        SCOPED_TRACE(writeBack);
        // Put afresh in each round, and the unchecked round comes first: there the memo shows the
        // repair while the clipboard must still hold the widened text.
        fixture::PutText(kWidened);
        SetWriteBack(writeBack);
        ClickButton();
        EXPECT_EQ(WindowText(form->Memo2), kRepairedWide);
        EXPECT_EQ(fixture::ReadText(), writeBack ? kRepaired : kWidened);
    }
}

TEST_F(FormTest, ButtonOnGenuineUnicodeAndOnAnImage)
{
    // U+0416 is above U+00FF and so cannot be a single byte widened to a unit; the text counts as
    // genuine Unicode and is shown as it is.
    fixture::PutText(u"\u0416 ok");
    ClickButton();
    EXPECT_EQ(WindowText(form->Memo2), L"\u0416 ok");

    // The memo still holds the result of the first click, so the empty text expected below shows
    // that a clipboard without text clears it.
    fixture::PutImage();
    ClickButton();
    EXPECT_EQ(WindowText(form->Memo2), L"");
    EXPECT_TRUE(fixture::HasFormat(CF_DIB));
}

TEST(MemoText, ShowsALongResultsBeginningAndSaysSo)
{
    EXPECT_EQ(MemoText(u"short"), L"short");
    // Text of exactly the limit is shown without the note; three more units bring it, with 32768 +
    // 3 = 32771 as the total.
    const std::u16string exact(kMemoShowsUnits, u'a');
    EXPECT_EQ(MemoText(exact), std::wstring(kMemoShowsUnits, L'a'));
    const std::u16string longer = exact + u"bcd";
    EXPECT_EQ(MemoText(longer), std::wstring(kMemoShowsUnits, L'a') + L"\r\n\r\n(The first 32768 of 32771 characters are shown.)");
    // The pair straddles the limit: its first half is at index 32767, the last that would fit, its
    // second half at 32768. The cut has to move one unit back, so the last a at index 32766 is
    // followed directly by the line break.
    std::u16string pairAtTheCut(kMemoShowsUnits + 5, u'a');
    pairAtTheCut[kMemoShowsUnits - 1] = 0xD83D;
    pairAtTheCut[kMemoShowsUnits] = 0xDE00;
    EXPECT_EQ(MemoText(pairAtTheCut).substr(kMemoShowsUnits - 2, 3), L"a\r\n") << "a surrogate pair is not split";
}

TEST_F(FormTest, ButtonReadsTheCodePageBoxAfresh)
{
    const std::u16string widened866 = u"\u00AF\u00E0\u00A8\u00A2\u00A5\u00E2";  // привет in 866, widened
    // The first row works only if 866 is taken from the box, the others only if it is not
    // remembered: an empty, non-numeric or too large entry has to give 1251 on the same form.
    const std::pair<const wchar_t*, std::u16string> cases[] = {
        {L"866", widened866}, {L"", kWidened}, {L"abc", kWidened}, {L"99999999999", kWidened}, {L"1251", kWidened},
    };
    for (const auto& [box, widened] : cases) {
        SCOPED_TRACE(box);
        fixture::PutText(widened);
        SetCodePage(box);
        ClickButton();
        EXPECT_EQ(WindowText(form->Memo2), kRepairedWide);
    }
}

TEST_F(FormTest, ErrorGoesToTheStandardReportAndTheProgramGoesOn)
{
    SetWindowTextW(form->Memo2, L"earlier result");
    fixture::PutText(kWidened);
    // 12345 is a well-formed number, so CodePageFromText lets it through and the failure comes
    // from the repair itself, not from reading the box.
    SetCodePage(L"12345");
    // A message box is modal, so the click returns only once the box is closed. The watcher
    // therefore has to exist before the button is pressed.
    MessageBoxWatcher watcher;
    ClickButton();
    const auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, kTitle);
    EXPECT_EQ(seen[0].text, L"Invalid code page.");
    EXPECT_TRUE(seen[0].hasIcon);
    EXPECT_EQ(WindowText(form->Memo2), L"earlier result");
    EXPECT_EQ(fixture::ReadText(), kWidened);

    SetCodePage(L"1251");
    ClickButton();
    EXPECT_EQ(WindowText(form->Memo2), kRepairedWide);
}

// ---- the hotkey ----

TEST_F(FormTest, HotkeyRepairsInPlaceAndReportsInABalloon)
{
    fixture::PutText(kWidened);
    SetWindowTextW(form->Memo2, L"untouched");
    PressHotkey();
    EXPECT_EQ(fixture::ReadText(), kRepaired) << "written back although the box is unchecked";
    EXPECT_EQ(WindowText(form->Memo2), L"untouched");
    // The pointer leads into notifyCalls, and any further call to the shell may move that vector's
    // contents. After the second press the balloon is looked up again for this reason.
    const NOTIFYICONDATAW* balloon = LastBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_STREQ(balloon->szInfoTitle, L"Corrector works now!");
    EXPECT_STREQ(balloon->szInfo, L"You clipboard was corrected.\r\nEncoding was Enicode:False");
    EXPECT_EQ(balloon->dwInfoFlags, static_cast<DWORD>(NIIF_NONE));
    EXPECT_EQ(balloon->uTimeout, 10000u);

    PressHotkey();  // now genuine Unicode
    EXPECT_STREQ(LastBalloon()->szInfo, L"You clipboard was corrected.\r\nEncoding was Enicode:True");
}

TEST_F(FormTest, HeldHotkeyRepairsOnceUntilItsKeysAreReleased)
{
    // UTF-8 misread twice: each repair peels one layer.
    fixture::PutText(u"\u00C3\u0083\u00C2\u00A9");
    // Read as UTF-8, the bytes C3 83 C2 A9 give the units C3 and A9, and these in turn give E9. If
    // a repeat of the held key were acted on, the text would already be E9 after the loop.
    SetCodePage(L"65001");
    for (int i = 0; i < 4; ++i) PressHotkey(1, false);  // a held press: the first and its repeats
    EXPECT_EQ(fixture::ReadText(), u"\u00C3\u00A9");
    ReleaseKeys();
    PressHotkey();
    EXPECT_EQ(fixture::ReadText(), u"\u00E9");
}

TEST_F(FormTest, HotkeyLeavesTextItWouldNotChangeUntouched)
{
    const std::pair<std::u16string, const wchar_t*> cases[] = {
        {u"\u0416 ok", L"You clipboard was corrected.\r\nEncoding was Enicode:True"},
        {u"plain ascii", L"You clipboard was corrected.\r\nEncoding was Enicode:False"},
    };
    for (const auto& [text, balloon] : cases) {
        // The fixture window owns the clipboard after this call. Writing would mean emptying it
        // first, which drops the HTML format and changes the owner, so the checks below catch even
        // a write of identical text.
        fixture::PutTextAndHtml(text, "<b>kept</b>");
        PressHotkey();
        EXPECT_EQ(fixture::ReadText(), text);
        EXPECT_TRUE(fixture::HasFormat(fixture::HtmlFormat())) << "the other formats stay";
        EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow()) << "the clipboard was not written";
        EXPECT_STREQ(LastBalloon()->szInfo, balloon);
    }
}

TEST_F(FormTest, HotkeyWithAnotherIdentifierDoesNothing)
{
    fixture::PutText(kWidened);
    PressHotkey(7);
    EXPECT_EQ(fixture::ReadText(), kWidened);
    EXPECT_EQ(LastBalloon(), nullptr);
}

TEST_F(FormTest, HotkeyOnNoTextAndOnUndecodableText)
{
    fixture::PutImage();
    PressHotkey();
    EXPECT_STREQ(LastBalloon()->szInfo, L"Empty clipboard!");
    EXPECT_TRUE(fixture::HasFormat(CF_DIB));

    // An empty text is a different case from an image, since the text format is present, but the
    // user gets the same balloon.
    fixture::PutText(u"");
    PressHotkey();
    EXPECT_STREQ(LastBalloon()->szInfo, L"Empty clipboard!");

    // In UTF-8 the byte E9 opens a sequence of three bytes. Here it is the last one, so the text
    // cannot be decoded as 65001 and has to stay as it was.
    fixture::PutText(u"caf\u00E9");
    SetCodePage(L"65001");
    PressHotkey();
    EXPECT_STREQ(LastBalloon()->szInfoTitle, L"Corrector works now!");
    EXPECT_STREQ(LastBalloon()->szInfo, L"The clipboard text is not valid in code page 65001; it was left unchanged.");
    EXPECT_EQ(fixture::ReadText(), u"caf\u00E9");
}

TEST_F(FormTest, HotkeyErrorReachesTheReportWithoutABalloon)
{
    fixture::PutText(kWidened);
    SetCodePage(L"12345");
    MessageBoxWatcher watcher;
    PressHotkey();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, L"Invalid code page.");
    EXPECT_EQ(LastBalloon(), nullptr);
}

TEST_F(FormTest, HotkeyOnABusyClipboardReportsAndTheNextPressWorks)
{
    fixture::PutText(kWidened);
    {
        // The clipboard is held until the end of this block. The text is read back only after it,
        // because reading needs the clipboard open too.
        fixture::ClipboardHolder otherProgram;
        MessageBoxWatcher watcher;
        PressHotkey();
        ASSERT_EQ(watcher.Seen().size(), 1u);
        // rfind with position 0 tests for a beginning: only the fixed part of the message is
        // compared, and whatever follows it may vary.
        EXPECT_EQ(watcher.Seen()[0].text.rfind(L"Cannot open clipboard: ", 0), 0u) << watcher.Seen()[0].text;
        EXPECT_EQ(LastBalloon(), nullptr);
    }
    EXPECT_EQ(fixture::ReadText(), kWidened);
    PressHotkey();
    EXPECT_EQ(fixture::ReadText(), kRepaired);
    EXPECT_STREQ(LastBalloon()->szInfo, L"You clipboard was corrected.\r\nEncoding was Enicode:False");
}

TEST_F(FormTest, RefusedWriteFromTheHotkeyReportsAndKeepsTheText)
{
    fixture::PutText(kWidened);
    MessageBoxWatcher watcher;
    {
        // The refusal ends with this block, before the text is read back, while the watcher
        // outlives it and keeps the report.
        fixture::RefusingClipboard refusing;
        PressHotkey();
    }
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, L"Out of system resources.");
    EXPECT_EQ(fixture::ReadText(), kWidened);
}

TEST_F(FormTest, HotkeysInQuickSuccessionLeaveTheRepairAndAWindowThatAnswers)
{
    fixture::PutText(kWidened);
    // Posted rather than sent, so that all fifty wait in the queue together and a single Pump
    // works through them with no pause for a release.
    for (int i = 0; i < 50; ++i) PostMessageW(form->Handle(), WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, VK_F12));
    Pump();
    // The balloon below tells one repair from several: a second one would have met the Cyrillic
    // text and reported True.
    EXPECT_EQ(fixture::ReadText(), kRepaired);
    // All but the first came before its keys were seen released: repeats.
    EXPECT_STREQ(LastBalloon()->szInfo, L"You clipboard was corrected.\r\nEncoding was Enicode:False");
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(form->Handle(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
}

// ---- the tray icon ----

TEST_F(FormTest, TrayIconIsAddedWithTheTitleAsTooltip)
{
    ASSERT_FALSE(notifyCalls.empty());
    EXPECT_EQ(notifyCalls.front().message, static_cast<DWORD>(NIM_ADD));
    const NOTIFYICONDATAW& added = notifyCalls.front().data;
    // Masked to the three flags of interest, since the icon sets others as well, such as
    // NIF_SHOWTIP.
    EXPECT_EQ(added.uFlags & (NIF_ICON | NIF_TIP | NIF_MESSAGE), static_cast<UINT>(NIF_ICON | NIF_TIP | NIF_MESSAGE));
    EXPECT_NE(added.hIcon, nullptr);
    EXPECT_EQ(std::wstring(added.szTip), kTitle);
    EXPECT_EQ(IconsShown(), 1);
}

TEST_F(FormTest, TrayIconSpeaksVersion4AndShowsTheSmallIconAtItsSize)
{
    // The order matters: the version can be set only for an icon that has been added, so the first
    // call is NIM_ADD and the second NIM_SETVERSION.
    ASSERT_GE(notifyCalls.size(), 2u);
    EXPECT_EQ(notifyCalls[1].message, static_cast<DWORD>(NIM_SETVERSION));
    EXPECT_EQ(notifyCalls[1].data.uVersion, static_cast<UINT>(NOTIFYICON_VERSION_4));
    EXPECT_TRUE(notifyCalls[0].data.uFlags & NIF_SHOWTIP) << "version 4 shows the tooltip only when asked";
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(notifyCalls[0].data.hIcon, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(SM_CXSMICON));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST_F(FormTest, IconSelectedByMouseOrKeyboardRestores)
{
    for (UINT event : {NIN_SELECT, NIN_KEYSELECT}) {
        // Hidden again in each round, so that a visible window can only be the work of the event
        // that follows.
        form->Minimize1Click();
        SendIconEvent(form->TrayIcon1, event, 0);
        EXPECT_TRUE(IsWindowVisible(form->Handle())) << event;
    }
}

TEST_F(FormTest, AnOlderShellsClicksWorkToo)
{
    // Set before the form is made anew, because the version is settled when the icon is added and
    // the form from SetUp already has version 4. ClickIcon then sends the old layout, with the
    // icon's identifier in wParam and the plain mouse message in lParam.
    shellIsOld = true;
    MakeForm();
    form->Minimize1Click();
    ClickIcon(form->TrayIcon1);
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

TEST_F(FormTest, WindowStaysReachableWhileTheShellRefusesTheIcon)
{
    // Without an icon a hidden window could not be brought back, so both ways of minimizing must
    // leave it visible. The flag counts only for icons added later, hence the new form.
    shellRefusesIcons = true;
    MakeForm();
    EXPECT_EQ(IconsShown(), 0);
    ShowWindow(form->Handle(), SW_MINIMIZE);
    Pump();
    EXPECT_TRUE(IsWindowVisible(form->Handle())) << "minimized on the taskbar, not hidden";
    EXPECT_TRUE(IsIconic(form->Handle()));
    form->Minimize1Click();
    EXPECT_TRUE(IsWindowVisible(form->Handle()));

    // The shell comes back: the icon is added, and hiding works again.
    shellRefusesIcons = false;
    SendMessageW(form->TrayIcon1.Handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(IconsShown(), 1);
    form->Restore1Click();
    form->Minimize1Click();
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
}

TEST_F(FormTest, BalloonTitleIsCutTo63AndTextTo255)
{
    // The shell's fields hold 64 and 256 units, terminating zero included, which leaves 63 and 255
    // for the text.
    form->TrayIcon1.BalloonTitle = std::wstring(100, L't');
    form->TrayIcon1.BalloonHint = std::wstring(300, L'h');
    form->TrayIcon1.ShowBalloonHint();
    EXPECT_EQ(std::wstring(LastBalloon()->szInfoTitle), std::wstring(63, L't'));
    EXPECT_EQ(std::wstring(LastBalloon()->szInfo), std::wstring(255, L'h'));
}

TEST_F(FormTest, IconComesBackOnceAfterTheNotificationAreaIsMadeAnew)
{
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    // The shell announces a new taskbar with this message, and each time the icon must be added
    // and its version set again, in that order. IconsShown counts pairs of window and identifier,
    // so adding under a new identifier would show up as 2.
    for (int i = 0; i < 3; ++i) SendMessageW(form->TrayIcon1.Handle(), taskbarCreated, 0, 0);
    EXPECT_EQ(notifyCalls.back().message, static_cast<DWORD>(NIM_SETVERSION));
    EXPECT_EQ(notifyCalls[notifyCalls.size() - 2].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(IconsShown(), 1);
}

TEST_F(FormTest, MinimizeHidesAndRestoreBringsBackAtNormalSize)
{
    ShowWindow(form->Handle(), SW_MINIMIZE);
    Pump();
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_TRUE(IsIconic(form->Handle())) << "hiding keeps the minimized state";

    form->Restore1Click();
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(IsIconic(form->Handle()));

    form->Minimize1Click();
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(IsIconic(form->Handle())) << "the menu's Minimize only hides";
    // A second Minimize on a hidden window must leave it hidden; the command is no toggle.
    form->Minimize1Click();
    EXPECT_FALSE(IsWindowVisible(form->Handle()));

    // A left click on the tray icon restores, also from maximized.
    form->Restore1Click();
    ShowWindow(form->Handle(), SW_MAXIMIZE);
    ClickIcon(form->TrayIcon1);
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(IsZoomed(form->Handle()));
}

TEST_F(FormTest, TrayMenuOpensInFrontAndItsItemsWork)
{
    // The menu runs its own message loop inside the right click, so a second thread picks the
    // item. The separator takes no key press: Minimize is the sixth entry but is reached with five
    // presses of the down arrow.
    const MenuSeen seen = RightClickAndChoose(form->TrayIcon1, L"Minimize");
    EXPECT_THAT(seen.items,
                ElementsAre(L"Repair selection", L"Repair automatically", L"Undo last repair", L"Repair copied text",
                            L"", L"Minimize", L"Restore", L"Close"));
    // Windows closes a popup menu on a click elsewhere only if the menu's owner is the foreground
    // window.
    EXPECT_EQ(seen.foreground, form->TrayIcon1.Handle()) << "the menu's owner must be in front";
    EXPECT_FALSE(IsWindowVisible(form->Handle())) << "Minimize hides";

    RightClickAndChoose(form->TrayIcon1, L"Restore");
    EXPECT_TRUE(IsWindowVisible(form->Handle())) << "Restore shows";

    form->Minimize1Click();
    HWND window = form->Handle();
    RightClickAndChoose(form->TrayIcon1, L"Close");
    EXPECT_FALSE(IsWindow(window)) << "Close ends the window, also while it is hidden";
}

TEST_F(FormTest, CloseEndsTheWindowRemovesTheIconAndFreesTheHotkey)
{
    // Kept from before the close, so that the check asks about the window that was closed.
    HWND window = form->Handle();
    form->Close1Click();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(IconsShown(), 0);
    HWND other = fixture::FixtureWindow();
    // A key combination can be registered only once in the system, so success here proves that the
    // form gave it up. It is released again at once, as the next form needs it.
    EXPECT_TRUE(RegisterHotKey(other, 7, MOD_CONTROL | MOD_SHIFT, VK_F12));
    UnregisterHotKey(other, 7);
}

// A plain TEST, because the form that FormTest makes in SetUp would already hold the key
// combination.
TEST(Hotkey, RefusedRegistrationIsToldAndStartUpGoesOn)
{
    HWND other = fixture::FixtureWindow();
    ASSERT_TRUE(RegisterHotKey(other, 7, MOD_CONTROL | MOD_SHIFT, VK_F12));
    std::vector<SeenMessageBox> seen;
    {
        MessageBoxWatcher watcher;
        TForm7 form;
        EXPECT_TRUE(IsWindow(form.Handle()));
        // Copied out of the block so that the checks come after UnregisterHotKey: a failing ASSERT
        // leaves the test at once and would otherwise keep the combination taken for the tests
        // that follow.
        seen = watcher.Seen();
    }
    UnregisterHotKey(other, 7);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, kTitle);
    EXPECT_EQ(seen[0].text, L"Unable to assign F12 as hotkey.");
    // Error reports carry an icon, this notice does not.
    EXPECT_FALSE(seen[0].hasIcon);
}

}  // namespace
