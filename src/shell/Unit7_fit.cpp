// Captions that fit: a control whose caption would be clipped at its size
// scaled from 96 dpi (another density, a wider font) is given the room from
// the free space beside it.
#include "Unit7_fit.h"

#include "winlib/controls.h"
#include "winlib/dpi.h"

#include <algorithm>
#include <commctrl.h>

namespace {

RECT PlaceOf(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool SideBySide(const RECT& a, const RECT& b) { return a.top < b.bottom && b.top < a.bottom; }

}  // namespace

int CaptionRoom(HWND control, const layout::Control& data, UINT dpi)
{
    std::wstring text = WindowText(control);
    while (!text.empty() && text.back() == L' ') text.pop_back();  // a trailing blank need not show
    const int width = TextWidth(control, text);
    if (std::wstring_view(data.windowClass) != WC_BUTTONW) return width;
    if ((data.style & BS_TYPEMASK) == BS_AUTOCHECKBOX)
        return SystemMetricForDpi(SM_CXMENUCHECK, dpi) + Scale(layout::kCheckBoxTextGap, dpi) + width;
    return width + 2 * Scale(layout::kButtonTextMargin, dpi);
}

bool DrawnFor(HWND control, UINT dpi) { return dpi == 96 && FontFace(control) == layout::kFormFont.face; }

void FitCaptions(const TForm7& form, std::span<const layout::Control> controls, UINT dpi)
{
    // The layout was drawn for Tahoma 8 at 96 dpi and fits there. (Wine's
    // Tahoma draws that size from bitmaps narrower than the outlines' widths
    // GetTextExtentPoint32 gives: its "Code page:" measures 60 pixels and
    // shows in 54.)
    if (controls.empty() || DrawnFor(form.*controls.front().component, dpi)) return;
    // Those growing to the right first: a label to their right then grows
    // to the left into what is left of the gap.
    for (const layout::Grow way : {layout::Grow::Right, layout::Grow::Left}) {
        for (const layout::Control& data : controls) {
            if (data.grow != way) continue;
            HWND control = form.*data.component;
            RECT place = PlaceOf(control);
            const int room = CaptionRoom(control, data, dpi);
            if (room <= place.right - place.left) continue;
            // As far as the nearest control beside it, or the page's edge.
            RECT page;
            GetClientRect(GetParent(control), &page);
            int limit = way == layout::Grow::Right ? page.right : 0;
            for (const layout::Control& other : controls) {
                if (&other == &data) continue;
                const RECT there = PlaceOf(form.*other.component);
                if (!SideBySide(place, there)) continue;
                if (way == layout::Grow::Right && there.left >= place.right) limit = std::min<int>(limit, there.left);
                if (way == layout::Grow::Left && there.right <= place.left) limit = std::max<int>(limit, there.right);
            }
            if (way == layout::Grow::Right)
                place.right = std::min<LONG>(place.left + room, limit);
            else
                place.left = std::max<LONG>(place.right - room, limit);
            MoveWindow(control, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
        }
    }
}
