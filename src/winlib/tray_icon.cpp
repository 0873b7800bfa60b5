#include "tray_icon.h"

#include "application.h"

#include <algorithm>
#include <windowsx.h>

namespace {

constexpr UINT kCallbackMessage = WM_APP + 1;
constexpr UINT kIconId = 1;
constexpr wchar_t kWindowClass[] = L"TTrayIconWindow";

TTrayIcon::NotifyFunction notify = Shell_NotifyIconW;

// Copies as much of the text as the field holds with its terminator.
template <size_t N>
void CopyCut(wchar_t (&field)[N], const std::wstring& text)
{
    const size_t length = std::min(text.size(), N - 1);
    std::copy_n(text.c_str(), length, field);
    field[length] = L'\0';
}

UINT TaskbarCreatedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

}  // namespace

TTrayIcon::NotifyFunction TTrayIcon::SetNotifyFunction(NotifyFunction newNotify)
{
    return std::exchange(notify, newNotify);
}

TTrayIcon::~TTrayIcon() { SetVisible(false); }

NOTIFYICONDATAW TTrayIcon::Data(UINT flags) const
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_.Handle();
    data.uID = kIconId;
    data.uFlags = flags;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = Icon;
    CopyCut(data.szTip, Hint);
    return data;
}

void TTrayIcon::Add()
{
    NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP);
    shown_ = notify(NIM_ADD, &data);
    data.uVersion = NOTIFYICON_VERSION_4;
    version4_ = shown_ && notify(NIM_SETVERSION, &data);
}

void TTrayIcon::SetIcon(HICON icon)
{
    Icon = icon;
    if (!shown_) return;
    NOTIFYICONDATAW data = Data(NIF_ICON);
    notify(NIM_MODIFY, &data);
}

void TTrayIcon::SetHint(std::wstring hint)
{
    Hint = std::move(hint);
    if (!shown_) return;
    NOTIFYICONDATAW data = Data(NIF_TIP | NIF_SHOWTIP);
    notify(NIM_MODIFY, &data);
}

void TTrayIcon::SetVisible(bool visible)
{
    if (visible == visible_) return;
    visible_ = visible;
    if (visible) {
        // A hidden top-level window, not a message-only one: only top-level
        // windows hear "TaskbarCreated".
        window_.Create(kWindowClass, [this](UINT m, WPARAM w, LPARAM l) { return HandleMessage(m, w, l); }, 0, L"",
                       WS_POPUP);
        // An elevated copy must still hear the shell, which is not elevated.
        ChangeWindowMessageFilterEx(window_.Handle(), TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
        Add();
    } else {
        NOTIFYICONDATAW data = Data(0);
        if (shown_) notify(NIM_DELETE, &data);
        shown_ = false;
        DestroyWindow(window_.Handle());
    }
}

void TTrayIcon::ShowBalloonHint()
{
    if (!shown_) return;
    NOTIFYICONDATAW data = Data(NIF_INFO);
    CopyCut(data.szInfoTitle, BalloonTitle);
    CopyCut(data.szInfo, BalloonHint);
    data.dwInfoFlags = BalloonFlags;
    data.uTimeout = BalloonTimeout;
    notify(NIM_MODIFY, &data);
}

void TTrayIcon::OpenMenu(POINT at)
{
    if (!PopupMenu) return;
    // The menu's owner must be in front, or the menu stays open when the
    // user clicks elsewhere.
    SetForegroundWindow(window_.Handle());
    PopupMenu->Popup(at.x, at.y, window_.Handle());
}

LRESULT TTrayIcon::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCallbackMessage) {
        // Version 4 tells selection and the context menu, with the icon's
        // place in wParam; older shells tell the mouse buttons.
        const UINT event = LOWORD(lParam);
        POINT at{GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam)};
        if (!version4_) GetCursorPos(&at);
        const bool select = version4_ ? event == NIN_SELECT || event == NIN_KEYSELECT : event == WM_LBUTTONUP;
        const bool menu = version4_ ? event == WM_CONTEXTMENU : event == WM_RBUTTONUP;
        if (select && OnClick) OnClick();
        if (menu) OpenMenu(at);
        return 0;
    }
    if (message == TaskbarCreatedMessage() && visible_) {
        // The notification area was made anew. Deleting first keeps the icon
        // single should the message come while the icon is still there.
        NOTIFYICONDATAW data = Data(0);
        notify(NIM_DELETE, &data);
        Add();
        return 0;
    }
    return window_.Default(message, wParam, lParam);
}
