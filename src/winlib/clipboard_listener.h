#pragma once
// A window told of every change of the clipboard's content (WM_CLIPBOARDUPDATE)
// for the life of this object.

#include <windows.h>

class ClipboardListener {
public:
    ClipboardListener() = default;
    ~ClipboardListener() { Stop(); }
    ClipboardListener(const ClipboardListener&) = delete;
    ClipboardListener& operator=(const ClipboardListener&) = delete;

    bool Listen(HWND window)
    {
        Stop();
        if (!AddClipboardFormatListener(window)) return false;
        window_ = window;
        return true;
    }
    void Stop()
    {
        if (window_) RemoveClipboardFormatListener(window_);
        window_ = nullptr;
    }

private:
    HWND window_ = nullptr;
};
