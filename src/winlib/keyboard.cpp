/*
 * Works on the system's shared input state and window order, not on messages: key states are
 * polled, keystrokes are injected, and the user's window is searched for from the front backwards.
 */
#include "keyboard.h"

bool AnyKeyDown(std::initializer_list<int> keys)
{
    // The high bit means down at this moment; the other bits are ignored.
    for (int key : keys)
        if (GetAsyncKeyState(key) & 0x8000) return true;
    return false;
}

void TypeControlShortcut(WORD key)
{
    // Control goes down first and up last, and one SendInput call keeps other input from slipping
    // in between.
    INPUT keys[4]{};
    const WORD order[] = {VK_CONTROL, key, key, VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = order[i];
        keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(4, keys, sizeof(INPUT));
}

namespace {

bool IsOthers(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process != GetCurrentProcessId();
}

// A window the user could be typing in: shown, not minimized, not a tool
// window or an always-on-top one (the taskbar).
bool IsWorkWindow(HWND window)
{
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    return IsWindowVisible(window) && !IsIconic(window) && !(exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST)) &&
           window != GetShellWindow() && window != GetDesktopWindow();
}

}  // namespace

HWND WindowOfTheUser()
{
    const HWND front = GetForegroundWindow();
    if (front && IsOthers(front) && IsWorkWindow(front)) return front;
    // The walk runs down the Z-order, so the first match is the one nearest the front.
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT))
        if (IsOthers(window) && IsWorkWindow(window)) return window;
    return nullptr;
}
