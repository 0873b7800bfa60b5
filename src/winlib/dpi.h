#pragma once
// Pixel density, from Windows 10's per-window functions where the system has
// them, and from the screen's where it does not (Windows 7 and 8 scale every
// window alike). Resolved at run time: the program starts on Windows 7.

#include <windows.h>

// The density a window is drawn at, in dots per inch.
UINT WindowDpi(HWND window);

// A system metric (SM_CXSMICON, say) at a density.
int SystemMetricForDpi(int index, UINT dpi);

// The frame around a client rectangle at a density.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);

// Lengths at 96 dpi, at the given density.
inline int Scale(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }
