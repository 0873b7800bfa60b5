/*
 * Ties a window handle to its C++ object. Create passes the object along with the creation call,
 * WindowProc stores it in the window's user data at WM_NCCREATE, and later messages find their
 * handler through it until WM_NCDESTROY cuts the link.
 */
#include "message_window.h"

#include "application.h"

bool MessageWindow::Create(const wchar_t* className, Handler handler, DWORD exStyle, const wchar_t* title,
                           DWORD style, HWND parent)
{
    WNDCLASSEXW windowClass{sizeof windowClass};
    if (!GetClassInfoExW(Application().Instance(), className, &windowClass)) {
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = Application().Instance();
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = className;
        RegisterClassExW(&windowClass);
    }
    // Stored before the window is created, because messages reach the handler while
    // CreateWindowExW is still running.
    handler_ = std::move(handler);
    CreateWindowExW(exStyle, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, parent, nullptr,
                    Application().Instance(), this);
    // WindowProc has set window_ by now, or cleared it again at WM_NCDESTROY.
    return window_.get() != nullptr;
}

LRESULT MessageWindow::Default(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return DefWindowProcW(window_.get(), message, wParam, lParam);
}

LRESULT CALLBACK MessageWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MessageWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_.reset(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE have no object yet.
    if (!self || self->window_.get() != window) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // Released, not reset, so that the handle is not destroyed a second time.
        self->window_.release();  // Windows has destroyed it
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // An error answers 0, which at WM_NCCREATE makes the creation fail.
    return Guarded([&] { return self->handler_(message, wParam, lParam); });
}
