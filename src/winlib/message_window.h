#pragma once
// A window whose messages go to the object that owns it. No C++ exception
// crosses into Windows: an error from a handler goes to the application's
// standard error report, and the program goes on.
//
// The owner keeps this as its last member, so that the window is destroyed
// first, while everything its handler uses still exists.

#include "scoped.h"

#include <functional>

class MessageWindow {
public:
    using Handler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    MessageWindow() = default;
    ~MessageWindow() = default;  // destroys the window, if Windows has not yet
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // Registers the window class on first use (plain background in the
    // dialog colour, arrow cursor) and creates the window; false when it
    // could not be made. Messages reach `handler` from WM_NCCREATE on.
    bool Create(const wchar_t* className, Handler handler, DWORD exStyle, const wchar_t* title, DWORD style,
                HWND parent = nullptr);

    HWND Handle() const { return window_.get(); }
    // Windows' own handling of a message, for what the handler leaves alone.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);

    Handler handler_;
    ScopedWindow window_;
};
