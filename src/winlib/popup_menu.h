#pragma once
// A pop-up menu whose items run their click handlers.

#include "scoped.h"

#include <functional>
#include <string>
#include <vector>

struct TMenuItem {
    std::wstring Caption;  // "-": a separator
    bool Enabled = true;   // greyed out when false
    bool Checked = false;  // with a check mark
    std::function<void()> OnClick;
};

class TPopupMenu {
public:
    // Items are added in the order they are shown.
    void Add(TMenuItem* item) { items_.push_back(item); }
    // Opens at a screen position for the owner window, which must be in the
    // foreground so that a click elsewhere closes the menu; runs the item chosen.
    void Popup(int x, int y, HWND owner);
    const std::vector<TMenuItem*>& Items() const { return items_; }

    // Called before the menu opens: the place to set items' Enabled.
    std::function<void()> OnPopup;

private:
    std::vector<TMenuItem*> items_;
};
