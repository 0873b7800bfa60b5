#pragma once
// The window's layout as data: places and sizes in pixels at 96 dots per
// inch (scaled with the screen's pixel density when applied), captions and
// fonts.

#include "Unit7.h"

#include <span>

namespace layout {

struct Place {
    int left, top, width, height;
};

struct Font {
    const wchar_t* face;
    int height;  // negative: character height in pixels at 96 dpi
    int weight;
};

// A control on a page, in the order of the page's children: the tab order,
// with each label just before the box it names (which is how a screen
// reader finds a box's name).
// Which way a control grows, where its caption would not fit at the size
// scaled from 96 dpi (a wider font, another density), into the free space
// beside it: to the right, or to the left keeping its right edge.
enum class Grow { None, Right, Left };

struct Control {
    HWND TForm7::*component;
    int id;
    const wchar_t* windowClass;
    const wchar_t* caption;
    DWORD style;
    DWORD exStyle;
    Place place;  // in the page's client area
    Grow grow = Grow::None;
};

// What a caption needs beside its text, at 96 dpi: a push button's margin
// on each side; a check box's gap between its box and its text.
inline constexpr int kButtonTextMargin = 6;
inline constexpr int kCheckBoxTextGap = 4;

inline constexpr wchar_t kCaption[] = L"Code page corrector";
inline constexpr int kClientWidth = 350;
inline constexpr int kClientHeight = 293;
inline constexpr Font kFormFont{L"Tahoma", -11, FW_NORMAL};
inline constexpr Font kAboutFont{L"Tahoma", -12, FW_BOLD};
inline constexpr const wchar_t* kPageCaptions[] = {L"Main", L"Detect", L"About"};
inline constexpr int kMainPage = 0;
inline constexpr int kDetectPage = 1;
inline constexpr int kAboutPage = 2;
inline constexpr int kAboutMargin = 3;  // Memo1 fills the "About" page within it
inline constexpr wchar_t kAboutText[] =
    L"Simple clipboard-base code page corrector\r\n"
    L"\r\n"
    L"Press Shift + Control + F12 to fix clipboard code \r\n"
    L"page.\r\n"
    L"\r\n"
    L"Written by the cpcorrector developers; free to use and share.";

// "-" is a separator.
inline constexpr const wchar_t* kMenuCaptions[] = {L"Repair selection", L"Repair automatically",
                                                   L"Undo last repair", L"Repair copied text", L"-",
                                                   L"Minimize", L"Restore", L"Close"};

std::span<const Control> MainPage();
std::span<const Control> DetectPage();

// The "Detect" page's list: its columns, widths at 96 dpi.
struct Column {
    const wchar_t* caption;
    int width;
};
inline constexpr Column kDetectColumns[] = {{L"Misreading", 150}, {L"Text", 148}};
inline constexpr wchar_t kAutoHotkeyTaken[] = L"Shift+Ctrl+F11 is taken by another program.";
inline constexpr wchar_t kSelectionHotkeyTaken[] = L"Shift+Ctrl+F10 is taken by another program.";
inline constexpr wchar_t kBothHotkeysTaken[] = L"Shift+Ctrl+F10 and F11 are taken by other programs.";
inline constexpr int kDetectRows = 20;          // candidates shown at the most
inline constexpr size_t kDetectTextUnits = 80;  // of each one's text

// Commands of the window's own: Get and Fix (also the page's default, for
// Enter), and the next or previous page (Ctrl+Tab, Ctrl+Shift+Tab).
inline constexpr int kButton1Id = 101;
inline constexpr int kButton2Id = 111;  // Refresh
inline constexpr int kButton3Id = 112;  // Apply
inline constexpr int kNextPageId = 201;
inline constexpr int kPreviousPageId = 202;

}  // namespace layout
