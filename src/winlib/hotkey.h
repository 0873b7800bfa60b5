#pragma once
// A system-wide hotkey registered for a window, released when this goes.

#include <windows.h>

class RegisteredHotkey {
public:
    RegisteredHotkey() = default;
    ~RegisteredHotkey() { Unregister(); }
    RegisteredHotkey(const RegisteredHotkey&) = delete;
    RegisteredHotkey& operator=(const RegisteredHotkey&) = delete;

    // False when Windows refuses (another program holds the combination).
    bool Register(HWND window, int id, UINT modifiers, UINT key)
    {
        Unregister();
        if (!RegisterHotKey(window, id, modifiers, key)) return false;
        window_ = window;
        id_ = id;
        return true;
    }
    void Unregister()
    {
        if (window_) UnregisterHotKey(window_, id_);
        window_ = nullptr;
    }
    bool Registered() const { return window_ != nullptr; }

private:
    HWND window_ = nullptr;
    int id_ = 0;
};
