// A clipboard text of 256 MiB of units through the hotkey and the button:
// repaired, or, where memory runs out, the standard error report with the
// clipboard unchanged; never a crash, never an emptied clipboard.
#include "clipboard_fixture.h"
#include "message_box_watcher.h"
#include "shell/Unit7.h"

#include <gtest/gtest.h>

namespace {

constexpr size_t kUnits = size_t(128) << 20;  // 256 MiB

// The clipboard after one action: the repair, or the text as it was with
// the error report telling why.
void ExpectRepairedOrUnchanged(const std::vector<SeenMessageBox>& reports, const std::u16string& widened,
                               char16_t repairedUnit)
{
    const std::optional<std::u16string> now = fixture::ReadText();
    ASSERT_TRUE(now.has_value()) << "the clipboard lost its text";
    ASSERT_EQ(now->size(), widened.size());
    if (reports.empty()) {
        EXPECT_EQ(now->find_first_not_of(std::u16string{repairedUnit, u' '}), std::u16string::npos)
            << "not repaired throughout";
    } else {
        // Acceptable only where memory ran out (a 32-bit process, say).
        EXPECT_TRUE(reports[0].text == L"Out of memory." || reports[0].text == L"Out of system resources.")
            << testing::PrintToString(reports[0].text);
        EXPECT_EQ(*now, widened) << "an error must leave the text as it was";
    }
}

TEST(HugeText, HotkeyAndButtonRepairItWholeOrLeaveItAsItWas)
{
    std::u16string widened(kUnits, u'\u00EF');  // ï, the widened 1251 byte of п
    for (size_t i = 7; i < widened.size(); i += 8) widened[i] = u' ';  // words, as in prose
    TForm7 form;
    {
        fixture::PutText(widened);
        MessageBoxWatcher watcher;
        SendMessageW(form.Handle(), WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, VK_F12));
        ExpectRepairedOrUnchanged(watcher.Seen(), widened, u'п');
    }
    {
        fixture::PutText(widened);
        SendMessageW(form.CheckBox1, BM_SETCHECK, BST_CHECKED, 0);
        MessageBoxWatcher watcher;
        SendMessageW(form.Button1, BM_CLICK, 0, 0);
        ExpectRepairedOrUnchanged(watcher.Seen(), widened, u'п');
    }
}

}  // namespace
