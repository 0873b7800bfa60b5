/*
 * Builds the program's main window and runs it by messages. The constructor creates the controls,
 * sizes them for the screen's density, shows the tray icon and registers the hotkeys, in that
 * order. From then on work arrives through HandleMessage, which passes it to the handlers. Tables
 * in layout drive creating, placing and setting the fonts of the page controls. A manual repair
 * takes the code page from Edit1 and shows its result in Memo2 or, for the hotkey, in a balloon.
 * On closing, the hotkeys and the clipboard listener go before the window does.
 */
#include "Unit7.h"

#include "Unit7_fit.h"
#include "Unit7_layout.h"
#include "base/error.h"
#include "resource.h"
#include "winlib/controls.h"
#include "winlib/dpi.h"

#include <charconv>
#include <commctrl.h>

// Set once the window exists; the destructor clears it only if it still points to that form.
TForm7* Form7 = nullptr;

namespace {

// These ids come back in the wParam of WM_HOTKEY. They must differ from each other, as WMHotkey
// tells the keys apart by nothing else.
constexpr int kHotkeyId = 1;
constexpr int kAutoHotkeyId = 2;
constexpr int kSelectionHotkeyId = 3;
constexpr wchar_t kFormClass[] = L"TForm7";
constexpr wchar_t kTabSheetClass[] = L"TTabSheet";

// A tab sheet is a plain window over the page control's display area that
// hands its controls' notifications to the form.
LRESULT CALLBACK TabSheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The form's answer is returned as the sheet's own. That matters for the colour messages,
    // where the result is the brush the control is painted with.
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return SendMessageW(GetParent(sheet), message, wParam, lParam);
    case WM_CLOSE:
        // A multi-line edit box asks its parent to close on Esc; a page is
        // never closed, or it would go with all its controls.
        return 0;
    }
    return DefWindowProcW(sheet, message, wParam, lParam);
}

void RegisterTabSheetClass()
{
    // The static makes the registration run once per process, however many forms are created;
    // registering the same class name twice would fail.
    static const ATOM atom = [] {
        WNDCLASSEXW sheet{sizeof sheet};
        sheet.lpfnWndProc = TabSheetProc;
        sheet.hInstance = Application().Instance();
        sheet.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        sheet.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        sheet.lpszClassName = kTabSheetClass;
        return RegisterClassExW(&sheet);
    }();
    (void)atom;
}

// Windows are created with no size; PlaceComponents gives them one. For a child window the menu
// argument carries the control's id, and 0 serves those that are never told apart by id.
HWND CreateChild(const wchar_t* windowClass, const wchar_t* caption, DWORD style, DWORD exStyle, HWND parent,
                 int id = 0)
{
    return CreateWindowExW(exStyle, windowClass, caption, style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Application().Instance(), nullptr);
}

ScopedAccelerators MakeAccelerators()
{
    // Ctrl+Tab and Ctrl+Page Down go to the next page, Ctrl+Shift+Tab and Ctrl+Page Up to the
    // previous one. They arrive as WM_COMMAND with these ids.
    ACCEL keys[] = {
        {FVIRTKEY | FCONTROL, VK_TAB, layout::kNextPageId},
        {FVIRTKEY | FCONTROL | FSHIFT, VK_TAB, layout::kPreviousPageId},
        {FVIRTKEY | FCONTROL, VK_NEXT, layout::kNextPageId},
        {FVIRTKEY | FCONTROL, VK_PRIOR, layout::kPreviousPageId},
    };
    return ScopedAccelerators(CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys))));
}

ScopedFont MakeFont(const layout::Font& font, UINT dpi)
{
    return ScopedFont(CreateFontW(Scale(font.height, dpi), 0, 0, 0, font.weight, FALSE, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH, font.face));
}

// The component of a table row is a pointer to a member of the form, so the row itself names the
// field that receives the new handle. PlacePage and SetPageFont find the control again through the
// same field, and so must run after this.
void CreatePage(TForm7& form, std::span<const layout::Control> controls, HWND sheet)
{
    for (const layout::Control& control : controls)
        form.*control.component =
            CreateChild(control.windowClass, control.caption, control.style, control.exStyle, sheet, control.id);
}

void PlacePage(const TForm7& form, std::span<const layout::Control> controls, UINT dpi)
{
    for (const layout::Control& control : controls) {
        const auto& p = control.place;
        MoveWindow(form.*control.component, Scale(p.left, dpi), Scale(p.top, dpi), Scale(p.width, dpi),
                   Scale(p.height, dpi), TRUE);
    }
}

void SetPageFont(const TForm7& form, std::span<const layout::Control> controls, HFONT font)
{
    for (const layout::Control& control : controls) SetFont(form.*control.component, font);
}

void Move(HWND window, const RECT& r) { MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE); }

HICON LoadProgramIcon(int size)
{
    return static_cast<HICON>(
        LoadImageW(Application().Instance(), MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON, size, size, 0));
}

}  // namespace

// The whole text must be a number that fits 32 bits, or the answer is 1251. "+866" gives 866 and
// "-1" gives -1, while "866x", " 866", "" and "99999999999" give 1251.
int32_t CodePageFromText(std::wstring_view text)
{
    std::string digits;
    for (wchar_t c : text) {
        // Checked before the cast to char, which would drop the high byte: U+0131 would become
        // 0x31 and pass for the digit 1.
        if (c > 0x7F) return 1251;
        digits += static_cast<char>(c);
    }
    int32_t number = 0;
    const char* end = digits.data() + digits.size();
    // from_chars accepts a minus but no plus, so a leading plus is stepped over. It also stops
    // quietly at the first character that does not fit, which is why stop is compared with end.
    const auto [stop, error] = std::from_chars(digits.data() + (digits.starts_with('+') ? 1 : 0), end, number);
    return error == std::errc() && stop == end && !digits.empty() ? number : 1251;
}

std::wstring HotkeyBalloonText(const ClipCorrection& corrected, int32_t codePage)
{
    if (corrected.outcome == ClipOutcome::Undecodable)
        return L"The clipboard text is not valid in code page " + std::to_wstring(codePage) +
               L"; it was left unchanged.";
    // The length is asked, not Result, which the hotkey's call leaves empty even after a repair. A
    // clipboard without text has length 0 as well and ends here.
    if (corrected.length == 0) return L"Empty clipboard!";
    return std::wstring(L"You clipboard was corrected.\r\nEncoding was Enicode:") +
           (corrected.Unicode ? L"True" : L"False");
}

std::wstring MemoText(const std::u16string& Result)
{
    if (Result.size() <= kMemoShowsUnits) return std::wstring(Result.begin(), Result.end());
    size_t shown = kMemoShowsUnits;
    // With the limit of 32768 the last unit shown is number 32767. If that is a high surrogate,
    // its other half would be cut off, so 32767 units are shown and the line below names that
    // count.
    if (Result[shown - 1] >= 0xD800 && Result[shown - 1] <= 0xDBFF) --shown;  // keep a pair whole
    return std::wstring(Result.begin(), Result.begin() + static_cast<ptrdiff_t>(shown)) + L"\r\n\r\n(The first " +
           std::to_wstring(shown) + L" of " + std::to_wstring(Result.size()) + L" characters are shown.)";
}

TForm7::TForm7()
{
    // Must come before CreateComponents, whose sheets are windows of this class.
    RegisterTabSheetClass();
    if (!window_.Create(kFormClass, [this](UINT m, WPARAM w, LPARAM l) { return HandleMessage(m, w, l); }, 0,
                        layout::kCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN))
        throw Error("Cannot create the window");
    Form7 = this;

    CreateComponents();
    // Sets dpi_, which the frame's size below is computed from.
    ApplyDpi(WindowDpi(Handle()));

    // In the middle of the screen, the client area at its designed size.
    RECT frame{0, 0, Scale(layout::kClientWidth, dpi_), Scale(layout::kClientHeight, dpi_)};
    // The rectangle grows outwards, so its left and top turn negative. A client area of 400 by 300
    // might become -8, -31, 408, 308, which makes a window of 416 by 339.
    AdjustWindowRectForDpi(frame, WS_OVERLAPPEDWINDOW, 0, dpi_);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    TrayIcon1.Icon = smallIcon_.get();
    TrayIcon1.Hint = Application().Title();
    TrayIcon1.PopupMenu = &PopupMenu1;
    TrayIcon1.OnClick = [this] { TrayIcon1Click(); };
    TrayIcon1.SetVisible(true);

    // Comes last, as it may add a line to the tray icon's hint set above.
    FormCreate();
}

TForm7::~TForm7()
{
    // The application holds only the plain handle, while the table is destroyed with this form. A
    // table that someone else has set since is left alone.
    if (Application().Accelerators == accelerators_.get()) Application().Accelerators = nullptr;
    hotkey_.Unregister();  // while the window they belong to still exists
    autoHotkey_.Unregister();
    selectionHotkey_.Unregister();
    clipboardListener_.Stop();
    if (Form7 == this) Form7 = nullptr;
}

void TForm7::CreateComponents()
{
    PageControl1 = CreateChild(WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, Handle());
    // The position here is the page's index everywhere: it pairs a sheet with its caption and is
    // what PageShown returns. TabSheet3 is therefore the second tab, despite its number.
    HWND* sheets[] = {&TabSheet1, &TabSheet3, &TabSheet2};  // in the order of the tabs
    for (int i = 0; i < 3; ++i) {
        TCITEMW item{TCIF_TEXT};
        item.pszText = const_cast<wchar_t*>(layout::kPageCaptions[i]);
        SendMessageW(PageControl1, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        *sheets[i] = CreateChild(kTabSheetClass, layout::kPageCaptions[i], WS_CHILD | WS_CLIPSIBLINGS,
                                 WS_EX_CONTROLPARENT, Handle());
    }
    // The pages lie over the page control, which must stay beneath them.
    SetWindowPos(PageControl1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CreatePage(*this, layout::MainPage(), TabSheet1);
    Memo1 = CreateChild(WC_EDITW, layout::kAboutText, WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY,
                        WS_EX_CLIENTEDGE, TabSheet2);
    CreatePage(*this, layout::DetectPage(), TabSheet3);
    CreateDetectPage();

    // Paired with kMenuCaptions by position: a new item needs its caption at the same place there.
    TMenuItem* items[] = {&Repair2, &Repair1, &Undo1, &Watch1, &Separator1, &Minimize1, &Restore1, &Close1};
    for (size_t i = 0; i < std::size(items); ++i) {
        items[i]->Caption = layout::kMenuCaptions[i];
        PopupMenu1.Add(items[i]);
    }
    // The handlers capture this form's address, so the form must stay where it was constructed;
    // its copying is deleted.
    PopupMenu1.OnPopup = [this] { PopupMenu1Popup(); };
    Repair2.OnClick = [this] { Repair2Click(); };
    Repair1.OnClick = [this] { Repair1Click(); };
    Undo1.OnClick = [this] { Undo1Click(); };
    Watch1.OnClick = [this] { Watch1Click(); };
    Minimize1.OnClick = [this] { Minimize1Click(); };
    Restore1.OnClick = [this] { Restore1Click(); };
    Close1.OnClick = [this] { Close1Click(); };
    ApplicationEvents1.OnMinimize = [this] { ApplicationEvents1Minimize(); };
    accelerators_ = MakeAccelerators();
    Application().Accelerators = accelerators_.get();
    // The sheets are created without WS_VISIBLE, so no page shows until this call.
    ShowPage(0);
}

void TForm7::ApplyDpi(UINT dpi)
{
    // Stored first, because PlaceComponents at the end reads it.
    dpi_ = dpi;
    // The icons at the sizes the system asks for at this density; the old
    // ones go only once nothing shows them.
    ScopedIcon icon(LoadProgramIcon(SystemMetricForDpi(SM_CXICON, dpi)));
    ScopedIcon smallIcon(LoadProgramIcon(SystemMetricForDpi(SM_CXSMICON, dpi)));
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon.get()));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon.get()));
    TrayIcon1.SetIcon(smallIcon.get());
    icon_ = std::move(icon);
    smallIcon_ = std::move(smallIcon);
    formFont_ = MakeFont(layout::kFormFont, dpi);
    aboutFont_ = MakeFont(layout::kAboutFont, dpi);
    for (HWND control : {PageControl1, Button1, Edit1, Label1, CheckBox1, Memo2}) SetFont(control, formFont_.get());
    SetFont(Memo1, aboutFont_.get());
    SetPageFont(*this, layout::DetectPage(), formFont_.get());
    PlaceComponents();
}

void TForm7::PlaceComponents()
{
    // The page control fills the client area; the controls of the "Main"
    // page keep their places, the "About" text fills its page.
    RECT client;
    GetClientRect(Handle(), &client);
    Move(PageControl1, client);
    RECT page = client;
    // FALSE turns the tab control's rectangle into the area left inside it, without the tabs. The
    // result serves as it is for the sheets, since they are children of the form too and the
    // control starts at the form's origin.
    SendMessageW(PageControl1, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    Move(TabSheet1, page);
    Move(TabSheet2, page);
    Move(TabSheet3, page);
    PlacePage(*this, layout::MainPage(), dpi_);
    PlacePage(*this, layout::DetectPage(), dpi_);
    // PlacePage moves each control of the table back to its designed place, so any adjustment to
    // those places has to follow it.
    FitCaptions(*this, layout::MainPage(), dpi_);
    FitCaptions(*this, layout::DetectPage(), dpi_);
    PlaceDetectPage();
    const int margin = Scale(layout::kAboutMargin, dpi_);
    MoveWindow(Memo1, margin, margin, page.right - page.left - 2 * margin, page.bottom - page.top - 2 * margin, TRUE);
}

int TForm7::PageShown() const { return static_cast<int>(SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0)); }

void TForm7::ShowPage(int index)
{
    const int pages = static_cast<int>(std::size(layout::kPageCaptions));
    // Wraps around at both ends: with three pages, 3 becomes 0 and -1 becomes 2. The count is
    // added first because the remainder of a negative number is negative.
    index = (index + pages) % pages;
    // Selecting a tab by message sends no TCN_SELCHANGE, so this does not call ShowPage again.
    SendMessageW(PageControl1, TCM_SETCURSEL, index, 0);
    ShowWindow(TabSheet1, index == layout::kMainPage ? SW_SHOW : SW_HIDE);
    ShowWindow(TabSheet3, index == layout::kDetectPage ? SW_SHOW : SW_HIDE);
    ShowWindow(TabSheet2, index == layout::kAboutPage ? SW_SHOW : SW_HIDE);
    if (index == layout::kDetectPage) RefreshDetect();
}

// Read from the box at each use, so an edit there counts from the next repair on.
int32_t TForm7::CodePage() const { return CodePageFromText(WindowText(Edit1)); }

void TForm7::Show() { ShowWindow(Handle(), SW_SHOW); }

void TForm7::Hide()
{
    // Without its icon in the notification area a hidden window could not
    // be found again: it stays on the taskbar instead, minimized.
    ShowWindow(Handle(), TrayIcon1.Shown() ? SW_HIDE : SW_MINIMIZE);
}

void TForm7::Restore()
{
    Show();
    // SW_SHOW leaves a minimized window minimized; this brings it back to its normal size.
    ShowWindow(Handle(), SW_SHOWNORMAL);
    Application().BringToFront();
}

// Takes the same way as the window's close box. The message is sent, not posted, so the window is
// already destroyed on return.
void TForm7::Close() { SendMessageW(Handle(), WM_CLOSE, 0, 0); }

void TForm7::Button1Click()
{
    const bool SetClip = IsChecked(CheckBox1);
    const ClipCorrection corrected = ClipGetAndCorrect(CodePage(), SetClip);
    // When nothing was repaired, Result is empty and Memo2 is cleared of the text before.
    SetWindowTextW(Memo2, MemoText(corrected.Result).c_str());
}

void TForm7::FormCreate()
{
    autoHotkey_.Register(Handle(), kAutoHotkeyId, MOD_CONTROL | MOD_SHIFT, VK_F11);
    selectionHotkey_.Register(Handle(), kSelectionHotkeyId, MOD_CONTROL | MOD_SHIFT, VK_F10);
    // Needs both registrations above to have been tried, as it asks each hotkey whether it
    // succeeded.
    SayHotkeysTaken();
    clipboardListener_.Listen(Handle());
    SetWatching(RepairCopiedTextSetting());
    if (!hotkey_.Register(Handle(), kHotkeyId, MOD_CONTROL | MOD_SHIFT, VK_F12))
        ShowMessage(L"Unable to assign F12 as hotkey.");
}

void TForm7::SayHotkeysTaken()
{
    // The newer hotkeys are said to be taken quietly, where the user looks
    // for them: on the "Detect" page and in the icon's tooltip.
    const bool autoTaken = !autoHotkey_.Registered();
    const bool selectionTaken = !selectionHotkey_.Registered();
    if (!autoTaken && !selectionTaken) return;
    // At least one is taken here, so the last choice means the selection's hotkey alone.
    const wchar_t* said = autoTaken && selectionTaken ? layout::kBothHotkeysTaken
                          : autoTaken                 ? layout::kAutoHotkeyTaken
                                                      : layout::kSelectionHotkeyTaken;
    SetWindowTextW(Label3, said);
    TrayIcon1.SetHint(Application().Title() + L"\n" + said);
}

void TForm7::FormClose()
{
    hotkey_.Unregister();
    autoHotkey_.Unregister();
    selectionHotkey_.Unregister();
    clipboardListener_.Stop();
}

void TForm7::Minimize1Click() { Hide(); }

void TForm7::Restore1Click() { Restore(); }

void TForm7::Close1Click() { Close(); }

void TForm7::TrayIcon1Click() { Restore(); }

void TForm7::ApplicationEvents1Minimize() { Hide(); }

void TForm7::WMHotkey(WPARAM HotKey)
{
    if (HotKey == kAutoHotkeyId && autoHotkey_.NewPress()) RepairAutomaticallyAndTell();
    // The window in front at the moment of the press is the one whose selection is repaired.
    if (HotKey == kSelectionHotkeyId && selectionHotkey_.NewPress()) RepairSelectionAndTell(GetForegroundWindow());
    // While selecting_ is set, the clipboard is borrowed for the selection's repair. A press of
    // F12 is then dropped, not kept for later.
    if (HotKey != kHotkeyId || !hotkey_.NewPress() || selecting_) return;
    // Read once, so that the balloon names the very code page the repair used.
    const int32_t codePage = CodePage();
    const ClipCorrection corrected = ClipGetAndCorrect(codePage, true, false);
    TrayIcon1.BalloonTitle = L"Corrector works now!";
    TrayIcon1.BalloonHint = HotkeyBalloonText(corrected, codePage);
    TrayIcon1.ShowBalloonHint();
}

LRESULT TForm7::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // From the button itself, from Enter (the page's default), or from
        // the keyboard shortcuts.
        if (HIWORD(wParam) == BN_CLICKED) {
            if (LOWORD(wParam) == layout::kButton1Id) Button1Click();
            if (LOWORD(wParam) == layout::kButton2Id) Button2Click();
            if (LOWORD(wParam) == layout::kButton3Id) Button3Click();
        }
        // Outside the test above, because an accelerator puts 1 in the high word, where BN_CLICKED
        // is 0.
        if (LOWORD(wParam) == layout::kNextPageId) ShowPage(PageShown() + 1);
        if (LOWORD(wParam) == layout::kPreviousPageId) ShowPage(PageShown() - 1);
        return 0;
    // Asks which button Enter presses. DC_HASDEFID marks the answer as valid; the "About" page has
    // no such button and returns 0.
    case DM_GETDEFID:
        if (PageShown() == layout::kMainPage) return MAKELRESULT(layout::kButton1Id, DC_HASDEFID);
        if (PageShown() == layout::kDetectPage) return MAKELRESULT(layout::kButton2Id, DC_HASDEFID);
        return 0;
    case WM_NOTIFY:
        // The sheets pass on their own controls' notifications too, so the sender is checked. The
        // tab control has already changed its selection by now, and PageShown gives the new page.
        if (reinterpret_cast<NMHDR*>(lParam)->hwndFrom == PageControl1 &&
            reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGE)
            ShowPage(PageShown());
        return 0;
    case WM_TIMER:
        hotkey_.OnTimer(wParam);
        autoHotkey_.OnTimer(wParam);
        selectionHotkey_.OnTimer(wParam);
        return 0;
    case WM_CLIPBOARDUPDATE:
        WMClipboardUpdate();
        return 0;
    case WM_CTLCOLORSTATIC:
        // Read-only memos keep the white of an edit box.
        if (reinterpret_cast<HWND>(lParam) == Memo1 || reinterpret_cast<HWND>(lParam) == Memo2)
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        break;
    case WM_SIZE:
        // A minimized window has no client area worth laying out. PageControl1 is null until
        // CreateComponents runs, and a size message before that has nothing to place.
        if (wParam == SIZE_MINIMIZED)
            Application().Minimize();
        else if (PageControl1)
            PlaceComponents();
        return 0;
    case WM_DPICHANGED:
        // The new density is taken over before the move, so that the WM_SIZE the move causes lays
        // the controls out with it. lParam points to the rectangle the system suggests.
        ApplyDpi(HIWORD(wParam));
        Move(Handle(), *reinterpret_cast<RECT*>(lParam));
        return 0;
    case WM_HOTKEY:
        WMHotkey(wParam);
        return 0;
    case WM_CLOSE:
        // Before DestroyWindow, as the hotkeys and the listener are bound to the window's handle.
        FormClose();
        DestroyWindow(Handle());
        return 0;
    case WM_DESTROY:
        TrayIcon1.SetVisible(false);
        // Only the main window ends the message loop; another form can be closed without ending
        // the program.
        if (Application().MainWindow() == Handle()) {
            Application().SetMainWindow(nullptr);
            PostQuitMessage(0);
        }
        return 0;
    }
    // Compared here because DoneMessage is asked at run time and cannot be a case label.
    if (message == repairWork_.DoneMessage()) repairWork_.Finish();
    if (message == watchWork_.DoneMessage()) watchWork_.Finish();
    return window_.Default(message, wParam, lParam);
}
