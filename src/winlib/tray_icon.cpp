#include "tray_icon.h"

#include "application.h"

#include <algorithm>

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
    data.hWnd = window_.get();
    data.uID = kIconId;
    data.uFlags = flags;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = Icon;
    CopyCut(data.szTip, Hint);
    return data;
}

void TTrayIcon::Add()
{
    NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    notify(NIM_ADD, &data);
}

void TTrayIcon::SetVisible(bool visible)
{
    if (visible == visible_) return;
    visible_ = visible;
    if (visible) {
        // A hidden top-level window, not a message-only one: only top-level
        // windows hear "TaskbarCreated".
        static const ATOM atom = [] {
            WNDCLASSEXW windowClass{sizeof windowClass};
            windowClass.lpfnWndProc = WindowProc;
            windowClass.hInstance = Application().Instance();
            windowClass.lpszClassName = kWindowClass;
            return RegisterClassExW(&windowClass);
        }();
        (void)atom;
        window_.reset(CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      Application().Instance(), this));
        Add();
    } else {
        NOTIFYICONDATAW data = Data(0);
        notify(NIM_DELETE, &data);
        window_.reset();
    }
}

void TTrayIcon::ShowBalloonHint()
{
    if (!visible_) return;
    NOTIFYICONDATAW data = Data(NIF_INFO);
    CopyCut(data.szInfoTitle, BalloonTitle);
    CopyCut(data.szInfo, BalloonHint);
    data.dwInfoFlags = BalloonFlags;
    data.uTimeout = BalloonTimeout;
    notify(NIM_MODIFY, &data);
}

void TTrayIcon::OpenMenu()
{
    if (!PopupMenu) return;
    POINT cursor;
    GetCursorPos(&cursor);
    // The menu's owner must be in front, or the menu stays open when the
    // user clicks elsewhere.
    SetForegroundWindow(window_.get());
    PopupMenu->Popup(cursor.x, cursor.y, window_.get());
}

LRESULT TTrayIcon::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCallbackMessage) {
        switch (LOWORD(lParam)) {
        case WM_LBUTTONUP:
            if (OnClick) OnClick();
            break;
        case WM_RBUTTONUP:
            OpenMenu();
            break;
        }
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
    return DefWindowProcW(window_.get(), message, wParam, lParam);
}

LRESULT CALLBACK TTrayIcon::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TTrayIcon*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TTrayIcon*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->window_) return DefWindowProcW(window, message, wParam, lParam);
    return Guarded([&] { return self->HandleMessage(message, wParam, lParam); });
}
