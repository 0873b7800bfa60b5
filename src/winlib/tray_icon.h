#pragma once
// An icon in the notification area with a tooltip, a pop-up menu, a click
// event and balloons, done the platform's way (NOTIFYICON_VERSION_4: a click
// or Enter on the icon selects it, the context menu comes up at the icon). It
// comes back by itself when the notification area is made anew (Explorer
// restarting broadcasts "TaskbarCreated"), also after the shell refused it.

#include "message_window.h"
#include "popup_menu.h"

#include <functional>
#include <shellapi.h>
#include <string>

class TTrayIcon {
public:
    using NotifyFunction = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAW);

    TTrayIcon() = default;
    ~TTrayIcon();
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    HICON Icon = nullptr;  // the small icon, at the size the system asks for
    std::wstring Hint;
    TPopupMenu* PopupMenu = nullptr;
    std::function<void()> OnClick;
    std::wstring BalloonTitle;
    std::wstring BalloonHint;
    DWORD BalloonFlags = NIIF_NONE;
    UINT BalloonTimeout = 10000;

    void SetVisible(bool visible);
    bool Visible() const { return visible_; }
    // True while the notification area holds the icon: a window hidden to
    // it can be brought back.
    bool Shown() const { return shown_; }
    // Puts a new image in place (after a change of pixel density, say).
    void SetIcon(HICON icon);
    void SetHint(std::wstring hint);
    void ShowBalloonHint();
    HWND Handle() const { return window_.Handle(); }

    // Everything handed to Windows goes through here; tests watch it.
    static NotifyFunction SetNotifyFunction(NotifyFunction notify);

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    NOTIFYICONDATAW Data(UINT flags) const;
    void Add();
    void OpenMenu(POINT at);

    bool visible_ = false;
    bool shown_ = false;
    bool version4_ = false;  // the shell speaks NOTIFYICON_VERSION_4
    MessageWindow window_;  // hears the icon's events; last, so it goes first
};
