#pragma once
// Captions that fit at every density and with any font.

#include "Unit7_layout.h"

#include <span>

// How wide a control must be to show its caption whole in the font it uses
// (a check box's box and gap, a button's margins included).
int CaptionRoom(HWND control, const layout::Control& data, UINT dpi);

// True at the density and in the font the layout was drawn for (Tahoma 8
// at 96 dpi), where it fits as it stands.
bool DrawnFor(HWND control, UINT dpi);

// Gives each control of a page that would clip its caption the room it needs
// from the free space beside it, as its layout says (never over another
// control, never smaller than it is). Nothing moves where the layout was
// drawn for the density and font.
void FitCaptions(const TForm7& form, std::span<const layout::Control> controls, UINT dpi);
