/*
 * A polling thread finds a visible dialog of this process, records its caption, text and icon,
 * then posts an OK click and waits for the box to go before looking again. The list of records is
 * shared with the test's thread under a mutex, and an atomic flag ends the loop.
 */
#include "message_box_watcher.h"

namespace {

std::wstring TextOf(HWND window)
{
    wchar_t text[1024] = L"";
    GetWindowTextW(window, text, 1024);
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    return name;
}

}  // namespace

SeenMessageBox Describe(HWND box)
{
    SeenMessageBox seen{TextOf(box), L"", false};
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (_wcsicmp(ClassOf(child).c_str(), L"Static") != 0) continue;
        // An icon control counts only if it holds an icon and is visible. Among the other static
        // controls, the first with text supplies the message.
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            if (SendMessageW(child, STM_GETICON, 0, 0) && IsWindowVisible(child)) seen.hasIcon = true;
        } else if (seen.text.empty()) {
            seen.text = TextOf(child);
        }
    }
    return seen;
}

HWND FindMessageBox(DWORD processId)
{
    HWND box = nullptr;
    // Passing the previous box back in resumes the search after it. The class is that of dialogs
    // in general, so any visible dialog of the process matches.
    while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr))) {
        DWORD process = 0;
        GetWindowThreadProcessId(box, &process);
        if (process == processId && IsWindowVisible(box)) return box;
    }
    return nullptr;
}

// thread_ is declared last, so the flag, mutex and list are ready before Watch runs.
MessageBoxWatcher::MessageBoxWatcher() : thread_([this] { Watch(); }) {}

MessageBoxWatcher::~MessageBoxWatcher()
{
    stop_ = true;
    thread_.join();
}

std::vector<SeenMessageBox> MessageBoxWatcher::Seen()
{
    std::lock_guard lock(mutex_);
    return seen_;
}

void MessageBoxWatcher::Watch()
{
    while (!stop_) {
        if (HWND box = FindMessageBox(GetCurrentProcessId())) {
            Sleep(50);  // let it finish drawing its controls
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(Describe(box));
            }
            // Posting returns at once instead of waiting for the box to handle the click. The loop
            // below then keeps the same box from being recorded twice.
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            while (!stop_ && IsWindow(box)) Sleep(10);
        }
        Sleep(10);
    }
}
