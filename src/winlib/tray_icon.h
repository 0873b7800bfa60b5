#pragma once
// An icon in the notification area with a tooltip, a pop-up menu, a click
// event and balloons. It comes back by itself when the notification area is
// made anew (Explorer restarting broadcasts "TaskbarCreated").

#include "popup_menu.h"
#include "scoped.h"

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

    HICON Icon = nullptr;
    std::wstring Hint;
    TPopupMenu* PopupMenu = nullptr;
    std::function<void()> OnClick;
    std::wstring BalloonTitle;
    std::wstring BalloonHint;
    DWORD BalloonFlags = NIIF_NONE;
    UINT BalloonTimeout = 10000;

    void SetVisible(bool visible);
    bool Visible() const { return visible_; }
    void ShowBalloonHint();
    HWND Handle() const { return window_.get(); }

    // Everything handed to Windows goes through here; tests watch it.
    static NotifyFunction SetNotifyFunction(NotifyFunction notify);

private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    NOTIFYICONDATAW Data(UINT flags) const;
    void Add();
    void OpenMenu();

    ScopedWindow window_;
    bool visible_ = false;
};
