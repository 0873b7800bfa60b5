/*
 * Holds the controls of the "Main" and "Detect" pages as constant tables and hands them out as
 * spans, which stay valid as long as the program runs. Each entry names the TForm7 member for its
 * window, so code such as FitCaptions can walk a page without knowing its controls.
 */
#include "Unit7_layout.h"

#include <commctrl.h>

namespace layout {

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The check box ends at 97 and the label starts at 128: the two share those 31 pixels when their
// captions need more room, the check box first.
const Control kMainControls[] = {
    {&TForm7::Button1, kButton1Id, WC_BUTTONW, L"Get and Fix", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
     {256, 224, 81, 25}, Grow::Left},
    {&TForm7::Label1, 102, WC_STATICW, L"Code page:", kChild | SS_LEFTNOWORDWRAP, 0, {128, 229, 56, 13}, Grow::Left},
    {&TForm7::Edit1, 103, WC_EDITW, L"1251", kChild | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
     {192, 226, 58, 21}},
    {&TForm7::CheckBox1, 104, WC_BUTTONW, L"Set clipboard ", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0,
     {16, 228, 81, 17}, Grow::Right},
    {&TForm7::Memo2, 105, WC_EDITW, L"",
     kChild | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE,
     {16, 16, 319, 200}},
};

// LVS_SHOWSELALWAYS keeps the chosen row visible when the focus moves on to Apply.
const Control kDetectControls[] = {
    {&TForm7::ListView1, 113, WC_LISTVIEWW, L"",
     kChild | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER, WS_EX_CLIENTEDGE,
     {16, 16, 319, 160}},
    {&TForm7::Label2, 114, WC_STATICW, L"", kChild | SS_LEFT | SS_NOPREFIX, 0, {16, 182, 319, 28}},
    {&TForm7::Label3, 115, WC_STATICW, L"", kChild | SS_LEFT | SS_NOPREFIX, 0, {16, 218, 150, 28}},
    {&TForm7::Button2, kButton2Id, WC_BUTTONW, L"Refresh", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
     {176, 224, 75, 25}, Grow::Left},
    {&TForm7::Button3, kButton3Id, WC_BUTTONW, L"Apply", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, {256, 224, 81, 25},
     Grow::Left},
};

}  // namespace

std::span<const Control> MainPage() { return kMainControls; }

std::span<const Control> DetectPage() { return kDetectControls; }

}  // namespace layout
