// The clipboard kept aside while Shift+Ctrl+F10 borrows it, against the
// real clipboard: what it held comes back exactly, whatever it held.
#include "clipboard_fixture.h"
#include "operations/clip_undo.h"
#include "operations/kept_clipboard.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// What is on the clipboard, as far as these tests put things there.
struct Content {
    std::optional<std::u16string> text;
    std::optional<std::string> html;
    bool markedPrivate;
    bool image;
    std::string metafile;
    bool operator==(const Content&) const = default;
};

UINT PrivateMark() { return RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"); }

Content Now()
{
    return {fixture::ReadText(), fixture::ReadString(fixture::HtmlFormat()), fixture::HasFormat(PrivateMark()),
            fixture::HasFormat(CF_DIB), fixture::MetafileBits()};
}

void PutNothing()
{
    OpenClipboard(fixture::FixtureWindow());
    EmptyClipboard();
    CloseClipboard();
}

TEST(KeptClipboard, PutsBackExactlyWhatTheClipboardHeld)
{
    const struct {
        const char* name;
        std::function<void()> put;
    } cases[] = {
        {"text and HTML", [] { fixture::PutTextAndHtml(u"kept", "<b>kept</b>"); }},
        {"text marked private",
         [] { fixture::PutTextWith(u"secret", {{PrivateMark(), std::string(1, '\0')}}); }},
        {"an image", [] { fixture::PutImage(); }},
        {"a metafile", [] { fixture::PutMetafile(); }},
        {"nothing", PutNothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.put();
        const Content before = Now();
        KeptClipboard kept;
        EXPECT_TRUE(kept.Whole());
        fixture::PutText(u"the selection, copied");
        EXPECT_TRUE(kept.Changed());
        EXPECT_TRUE(kept.PutBack());
        EXPECT_EQ(Now(), before);
    }
}

// Put back also when the borrowing ends in an error.
TEST(KeptClipboard, GoingUnputBackItPutsBack)
{
    fixture::PutTextAndHtml(u"kept", "<b>kept</b>");
    const Content before = Now();
    {
        KeptClipboard kept;
        fixture::PutText(u"the selection, copied");
    }
    EXPECT_EQ(Now(), before);
}

TEST(KeptClipboard, MoreThanCanBeKeptIsSaid)
{
    fixture::PutTextWith(u"kept", {{RegisterClipboardFormatW(L"Huge"), std::string(33 << 20, 'x')}});
    EXPECT_FALSE(KeptClipboard().Whole());
}

}  // namespace
