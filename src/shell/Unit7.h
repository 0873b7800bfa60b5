#pragma once
// The program's one window: the "Main" page with the manual repair, the
// "Detect" page with the repairs the text itself suggests, the "About"
// page, the tray icon with its menu and balloons, and the hotkeys.

#include "operations/clip_auto_repair.h"
#include "operations/clip_get_and_correct.h"
#include "operations/clip_undo.h"
#include "operations/kept_clipboard.h"
#include "winlib/application.h"
#include "winlib/clipboard_listener.h"
#include "winlib/hotkey.h"
#include "winlib/message_window.h"
#include "winlib/popup_menu.h"
#include "winlib/scoped.h"
#include "winlib/tray_icon.h"
#include "winlib/work_thread.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TForm7 {
public:
    TForm7();
    ~TForm7();
    TForm7(const TForm7&) = delete;
    TForm7& operator=(const TForm7&) = delete;

    HWND Handle() const { return window_.Handle(); }
    void Show();
    void Hide();
    void Restore();
    void Close();

    // Components, in declaration order.
    HWND PageControl1 = nullptr;
    HWND TabSheet1 = nullptr;
    HWND TabSheet2 = nullptr;
    HWND Button1 = nullptr;
    HWND Edit1 = nullptr;
    HWND Label1 = nullptr;
    HWND CheckBox1 = nullptr;
    HWND Memo2 = nullptr;
    HWND Memo1 = nullptr;
    HWND TabSheet3 = nullptr;  // "Detect"
    HWND ListView1 = nullptr;
    HWND Label2 = nullptr;     // what the text looks like, what was done
    HWND Label3 = nullptr;     // Shift+Ctrl+F11 or F10 taken by another program
    HWND Button2 = nullptr;    // Refresh
    HWND Button3 = nullptr;    // Apply
    TTrayIcon TrayIcon1;
    TPopupMenu PopupMenu1;
    TMenuItem Repair2;  // "Repair selection"
    TMenuItem Repair1;
    TMenuItem Undo1;
    TMenuItem Watch1;   // "Repair copied text"
    TMenuItem Separator1;
    TMenuItem Minimize1;
    TMenuItem Restore1;
    TMenuItem Close1;
    TApplicationEvents ApplicationEvents1;

    // Event handlers.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void FormCreate();
    void FormClose();
    void Minimize1Click();
    void Restore1Click();
    void Close1Click();
    void Repair1Click();
    void Repair2Click();
    void Undo1Click();
    void Watch1Click();
    void PopupMenu1Popup();
    void TrayIcon1Click();
    void ApplicationEvents1Minimize();
    void WMHotkey(WPARAM HotKey);
    void WMClipboardUpdate();

    // A repair or the selection's transaction is under way: the keys and
    // menu items that work on the clipboard wait for it.
    bool Working() const { return selecting_ || repairWork_.Busy(); }
    bool Watching() const { return watching_; }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateComponents();
    void ApplyDpi(UINT dpi);
    void PlaceComponents();
    void ShowPage(int index);
    int PageShown() const;
    int32_t CodePage() const;
    void CreateDetectPage();
    void PlaceDetectPage();
    void RefreshDetect();
    void RepairAutomaticallyAndTell();
    void FinishAutomaticRepair(ClipTextCopy copied, const AutoRepair& repair);
    std::optional<AutoRepair> RepairWhileAnswering(std::u16string text);
    void RepairSelectionAndTell(HWND target);
    std::wstring RepairSelection(HWND target);
    std::wstring PasteRepairOverSelection(HWND target, const KeptClipboard& kept);
    void SetWatching(bool on);
    void LookAtCopiedText();
    void FinishLookingAtCopiedText(ClipTextCopy copied, const AutoRepair& repair);
    void SayHotkeysTaken();
    void Tell(const std::wstring& text);

    UINT dpi_ = 96;
    ScopedFont formFont_;
    ScopedFont aboutFont_;
    ScopedIcon icon_;
    ScopedIcon smallIcon_;
    ScopedAccelerators accelerators_;
    RegisteredHotkey hotkey_;
    RegisteredHotkey autoHotkey_;      // Shift+Ctrl+F11
    RegisteredHotkey selectionHotkey_; // Shift+Ctrl+F10
    std::vector<Layers> detectLayers_;  // of ListView1's rows
    WorkThread repairWork_{WM_APP + 10};  // F11, the menu's repair, F10's repair
    WorkThread watchWork_{WM_APP + 11};   // the look at a copied text
    ClipboardListener clipboardListener_;
    bool selecting_ = false;   // F10's transaction runs
    bool watching_ = false;    // "Repair copied text" is on
    bool lookAgain_ = false;   // a copy came while the last was looked at
    std::vector<size_t> repairedTexts_;  // hashes of the copied texts repaired, and of their repairs
    MessageWindow window_;  // last: goes first, before the fonts it uses
};

extern TForm7* Form7;

// "Repair copied text", kept for the current user across starts.
bool RepairCopiedTextSetting();
void SaveRepairCopiedTextSetting(bool on);

// The code-page box rule: the text as a signed 32-bit integer, 1251 when it is none.
int32_t CodePageFromText(std::wstring_view text);

// What Memo2 shows of a result: all of it, or of a long one its beginning
// and a line that says so. An edit control given millions of characters
// holds the window up for minutes; the clipboard still gets the whole text.
inline constexpr size_t kMemoShowsUnits = 32768;
std::wstring MemoText(const std::u16string& Result);

// The balloon text that reports a hotkey's repair.
std::wstring HotkeyBalloonText(const ClipCorrection& corrected, int32_t codePage);
// ... of the automatic repair, of a repair of copied text, and of an undo.
std::wstring AutoRepairText(const ClipAutoRepair& repair);
std::wstring CopiedTextRepairText(const ClipAutoRepair& repair);
std::wstring UndoText(UndoOutcome outcome);
