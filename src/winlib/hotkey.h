#pragma once
// A system-wide hotkey registered for a window, released when this goes.
//
// One press is one repair: Windows is asked not to repeat the hotkey while
// its keys are held (MOD_NOREPEAT), and since not every system honours that
// (Wine does not), a WM_HOTKEY that comes before the key of the last press
// was seen released counts as a repeat. The release is watched with a timer
// on the window, whose WM_TIMER messages come only after every WM_HOTKEY
// already queued.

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
        if (!RegisterHotKey(window, id, modifiers | MOD_NOREPEAT, key)) return false;
        window_ = window;
        id_ = id;
        key_ = key;
        return true;
    }
    void Unregister()
    {
        if (!window_) return;
        UnregisterHotKey(window_, id_);
        KillTimer(window_, TimerId());
        window_ = nullptr;
        held_ = false;
    }
    bool Registered() const { return window_ != nullptr; }

    // Call on this hotkey's WM_HOTKEY: true for a new press, false for a
    // repeat of one whose key is still held.
    bool NewPress()
    {
        if (held_) return false;
        held_ = true;
        SetTimer(window_, TimerId(), kReleaseCheckMs, nullptr);
        return true;
    }
    // Call on WM_TIMER; true when the timer was this hotkey's.
    bool OnTimer(UINT_PTR timer)
    {
        if (!window_ || timer != TimerId()) return false;
        if (!(GetAsyncKeyState(static_cast<int>(key_)) & 0x8000)) {
            held_ = false;
            KillTimer(window_, TimerId());
        }
        return true;
    }

private:
    static constexpr UINT kReleaseCheckMs = 30;
    UINT_PTR TimerId() const { return 0x4800 + static_cast<UINT_PTR>(id_); }

    HWND window_ = nullptr;
    int id_ = 0;
    UINT key_ = 0;
    bool held_ = false;
};
