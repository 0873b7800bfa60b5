#pragma once
// The keyboard as another program meets it: which keys are held, and
// shortcuts typed into the window that has the focus.

#include <windows.h>

#include <initializer_list>

// True while any of the keys is held down.
bool AnyKeyDown(std::initializer_list<int> keys);

// Control and the key, pressed and released, for the window with the focus.
void TypeControlShortcut(WORD key);

// The window the user works in, seen from this program: the foreground
// window, or, while the taskbar or a window of this program is in front (its
// icon's menu, say), the first window of another program below it.
HWND WindowOfTheUser();
