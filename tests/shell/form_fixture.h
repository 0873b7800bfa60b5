#pragma once
// The window as the program makes it, in-process under Wine: real windows,
// real messages, the real clipboard; Shell_NotifyIconW watched as it is
// called.
#include "clipboard_fixture.h"
#include "shell/Unit7.h"
#include "shell/Unit7_layout.h"
#include "winlib/controls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <commctrl.h>
#include <map>
#include <thread>

using testing::ElementsAre;
using testing::Field;

inline const std::u16string kWidened = u"\u00EF\u00F0\u00E8\u00E2\u00E5\u00F2";
inline const std::u16string kRepaired = u"привет";
inline const std::wstring kRepairedWide = L"привет";
inline const std::wstring kTitle = L"shell_test";

// Every call the program makes to Shell_NotifyIconW, passed on to Windows
// unless the test plays a shell that refuses the icon, or one that speaks
// no NOTIFYICON_VERSION_4 (the spy then answers for the shell).
struct NotifyCall {
    DWORD message;
    NOTIFYICONDATAW data;
    BOOL result;
};
inline std::vector<NotifyCall> notifyCalls;
inline TTrayIcon::NotifyFunction realNotify = nullptr;
inline bool shellRefusesIcons = false;
inline bool shellIsOld = false;

inline BOOL WINAPI NotifySpy(DWORD message, PNOTIFYICONDATAW data)
{
    BOOL result;
    if (message == NIM_ADD && shellRefusesIcons)
        result = FALSE;
    else if (message == NIM_SETVERSION)
        result = !shellIsOld;
    else
        result = realNotify(message, data);
    notifyCalls.push_back({message, *data, result});
    return result;
}

// What the shell sends the icon's window for a click and for the context
// menu, in the version the icon asked for (and was granted).
inline void SendIconEvent(TTrayIcon& icon, UINT version4Event, UINT oldEvent, POINT at = {0, 0})
{
    if (shellIsOld)
        SendMessageW(icon.Handle(), WM_APP + 1, 1, oldEvent);
    else
        SendMessageW(icon.Handle(), WM_APP + 1, MAKEWPARAM(at.x, at.y), MAKELPARAM(version4Event, 1));
}
inline void ClickIcon(TTrayIcon& icon) { SendIconEvent(icon, NIN_SELECT, WM_LBUTTONUP); }

// Icons in the notification area according to the calls seen.
inline int IconsShown()
{
    std::map<std::pair<HWND, UINT>, int> icons;
    for (const auto& [message, data, result] : notifyCalls) {
        if (message == NIM_ADD && result) icons[{data.hWnd, data.uID}] = 1;
        if (message == NIM_DELETE) icons.erase({data.hWnd, data.uID});
    }
    return static_cast<int>(icons.size());
}

inline const NOTIFYICONDATAW* LastBalloon()
{
    for (auto it = notifyCalls.rbegin(); it != notifyCalls.rend(); ++it)
        if (it->message == NIM_MODIFY && (it->data.uFlags & NIF_INFO)) return &it->data;
    return nullptr;
}

inline void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

inline RECT PlaceIn(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline LOGFONTW FontOf(HWND control)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

inline std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    return name;
}

class FormTest : public testing::Test {
protected:
    void SetUp() override
    {
        notifyCalls.clear();
        shellRefusesIcons = shellIsOld = false;
        realNotify = TTrayIcon::SetNotifyFunction(NotifySpy);
        SaveRepairCopiedTextSetting(false);
        MakeForm();
    }
    void TearDown() override
    {
        form.reset();
        TTrayIcon::SetNotifyFunction(realNotify);
        Pump();  // also takes the quit message the main window leaves
    }
    // The window as the program makes it: the main window, shown.
    void MakeForm()
    {
        form.reset();
        Pump();
        form = std::make_unique<TForm7>();
        Application().SetMainWindow(form->Handle());
        form->Show();
        Pump();
    }
    // Keys as the program's message loop meets them.
    void Key(HWND control, WPARAM key)
    {
        SetFocus(control);
        PostMessageW(control, WM_KEYDOWN, key, 0);
        PostMessageW(control, WM_KEYUP, key, 0xC0000000);
        Application().ProcessMessages();
    }
    void ClickButton() { SendMessageW(form->Button1, BM_CLICK, 0, 0); }
    // A press and, unless told otherwise, the release of its keys, which the
    // program sees a moment later.
    void PressHotkey(WPARAM id = 1, bool release = true)
    {
        SendMessageW(form->Handle(), WM_HOTKEY, id, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, VK_F12));
        if (release) ReleaseKeys();
    }
    void ReleaseKeys()
    {
        Sleep(80);
        Pump();
        WaitWhileWorking();
    }
    // The automatic repair runs off the window's thread: its end comes as a message.
    void WaitWhileWorking()
    {
        Application().ProcessMessagesUntil([&] { return !form->Working(); }, 20000);
    }
    void SetCodePage(const wchar_t* text) { SetWindowTextW(form->Edit1, text); }
    void SetWriteBack(bool on) { SendMessageW(form->CheckBox1, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

    std::unique_ptr<TForm7> form;
};

// Opens the tray icon's menu with a right click, notes what it offers and
// which window is in front, then picks the item of that caption with the
// keyboard.
struct MenuSeen {
    std::vector<std::wstring> items;
    std::vector<bool> grayed;
    std::vector<bool> checked;
    HWND foreground = nullptr;
};

inline MenuSeen RightClickAndChoose(TTrayIcon& icon, const std::wstring& caption)
{
    MenuSeen seen;
    std::thread chooser([&] {
        HWND menu = nullptr;
        for (int i = 0; i < 500 && !menu; ++i, Sleep(10)) {
            menu = FindWindowW(L"#32768", nullptr);
            if (menu && !IsWindowVisible(menu)) menu = nullptr;
        }
        if (!menu) return;
        seen.foreground = GetForegroundWindow();
        HMENU items = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
        int presses = 0;
        for (int i = 0; i < GetMenuItemCount(items); ++i) {
            wchar_t text[64] = L"";
            GetMenuStringW(items, i, text, 64, MF_BYPOSITION);
            seen.items.push_back(text);
            seen.grayed.push_back(GetMenuState(items, i, MF_BYPOSITION) & MF_GRAYED);
            seen.checked.push_back(GetMenuState(items, i, MF_BYPOSITION) & MF_CHECKED);
            // The arrow keys stop on every item but separators.
            const bool stops = text[0] != L'\0';
            if (presses >= 0 && stops) ++presses;
            if (presses >= 0 && text == caption) presses = -presses;
        }
        for (int i = 0; i < -presses; ++i) PostMessageW(icon.Handle(), WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(icon.Handle(), WM_KEYDOWN, VK_RETURN, 0);
    });
    SendIconEvent(icon, WM_CONTEXTMENU, WM_RBUTTONUP, {100, 100});
    chooser.join();
    Pump();
    return seen;
}

