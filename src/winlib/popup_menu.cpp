/*
 * Builds a native menu from the items at each opening, has TrackPopupMenuEx return the choice, and
 * runs that item's handler once the menu is closed.
 */
#include "popup_menu.h"

void TPopupMenu::Popup(int x, int y, HWND owner)
{
    if (OnPopup) OnPopup();
    ScopedMenu menu(CreatePopupMenu());
    for (size_t i = 0; i < items_.size(); ++i) {
        const TMenuItem& item = *items_[i];
        if (item.Caption == L"-")
            AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(menu.get(), MF_STRING | (item.Enabled ? MF_ENABLED : MF_GRAYED) | (item.Checked ? MF_CHECKED : 0), i + 1, item.Caption.c_str());
    }
    // Ids are index plus one, since 0 means nothing was chosen: 3 stands for items_[2].
    const UINT chosen = TrackPopupMenuEx(menu.get(), TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, x, y, owner, nullptr);
    // Lets the menu close properly on the next click elsewhere (KB135788).
    PostMessageW(owner, WM_NULL, 0, 0);
    if (chosen > 0 && chosen <= items_.size() && items_[chosen - 1]->Enabled && items_[chosen - 1]->OnClick)
        items_[chosen - 1]->OnClick();
}
