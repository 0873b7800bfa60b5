// Every caption fits, at every density the program meets, and no control
// lies over another.
#include "form_fixture.h"
#include "shell/Unit7_fit.h"
#include "winlib/dpi.h"

namespace {

// The text a caption shows, without a trailing blank, which need not show.
std::wstring Shown(HWND control)
{
    std::wstring text = WindowText(control);
    while (!text.empty() && text.back() == L' ') text.pop_back();
    return text;
}

int Width(const RECT& r) { return r.right - r.left; }

// The width a control leaves its caption: a check box's box and gap and a
// push button's margins taken off.
int TextArea(HWND control, const layout::Control& data, UINT dpi)
{
    const int width = Width(PlaceIn(control));
    if (std::wstring_view(data.windowClass) != WC_BUTTONW) return width;
    if ((data.style & BS_TYPEMASK) == BS_AUTOCHECKBOX)
        return width - SystemMetricForDpi(SM_CXMENUCHECK, dpi) - Scale(layout::kCheckBoxTextGap, dpi);
    return width - 2 * Scale(layout::kButtonTextMargin, dpi);
}

class CaptionFit : public FormTest, public testing::WithParamInterface<UINT> {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        const UINT dpi = GetParam();
        RECT frame{0, 0, Scale(layout::kClientWidth, dpi), Scale(layout::kClientHeight, dpi)};
        AdjustWindowRectForDpi(frame, WS_OVERLAPPEDWINDOW, 0, dpi);
        OffsetRect(&frame, 20 - frame.left, 20 - frame.top);
        SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
    }
};

TEST_P(CaptionFit, EveryCaptionFitsAndNoControlLiesOverAnother)
{
    const UINT dpi = GetParam();
    for (const auto page : {layout::MainPage(), layout::DetectPage()}) {
        for (const layout::Control& data : page) {
            HWND control = form.get()->*data.component;
            const RECT place = PlaceIn(control);
            SCOPED_TRACE(testing::Message() << "dpi " << dpi << ", control " << data.id);
            EXPECT_GE(Width(place), Scale(data.place.width, dpi)) << "never smaller than its scaled size";
            // Where the layout was drawn (Tahoma 8 at 96 dpi) it stands as
            // drawn; see ComponentsCaptionsAndPlacesAt96Dpi.
            if (data.grow != layout::Grow::None && !DrawnFor(control, dpi)) {
                EXPECT_LE(TextWidth(control, Shown(control)), TextArea(control, data, dpi));
            }
            for (const layout::Control& other : page) {
                if (&other == &data) continue;
                const RECT there = PlaceIn(form.get()->*other.component);
                RECT both;
                EXPECT_FALSE(IntersectRect(&both, &place, &there))
                    << "over control " << other.id;
            }
        }
    }
    for (int tab = 0; tab < TabCtrl_GetItemCount(form->PageControl1); ++tab) {
        RECT item;
        TabCtrl_GetItemRect(form->PageControl1, tab, &item);
        EXPECT_LE(TextWidth(form->PageControl1, layout::kPageCaptions[tab]), Width(item)) << "tab " << tab;
    }
}

INSTANTIATE_TEST_SUITE_P(Densities, CaptionFit, testing::Values(96u, 120u, 144u, 192u));

}  // namespace
