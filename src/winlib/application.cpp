/*
 * Runs the program's messages and reports its errors. Run and ProcessMessages both pass what they
 * fetch through Dispatch, so shortcuts and dialog keys work the same in the main loop and during a
 * wait in ProcessMessagesUntil. The main window must be set before Run, which otherwise returns at
 * once. Exceptions caught elsewhere come to HandleException, which shows them in a message box.
 */
#include "application.h"

#include "wintext.h"

#include <algorithm>
#include <commctrl.h>
#include <cwctype>
#include <new>
#include <stdexcept>

TApplication& Application()
{
    static TApplication application;
    return application;
}

void TApplication::Initialize()
{
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

std::wstring TitleFromFileName(std::wstring_view path)
{
    const size_t slash = path.find_last_of(L"\\/");
    // Without a slash the whole path is the name. The title ends at the first dot and keeps only
    // its first letter's case: "C:\Tools\FIXER.EXE" gives "Fixer".
    std::wstring title(path.substr(slash == std::wstring_view::npos ? 0 : slash + 1));
    title = title.substr(0, title.find(L'.'));
    if (!title.empty())
        std::transform(title.begin() + 1, title.end(), title.begin() + 1, [](wchar_t c) { return std::towlower(c); });
    return title;
}

std::wstring TApplication::Title() const
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return TitleFromFileName({path, length});
}

void TApplication::Dispatch(MSG& message)
{
    // Shortcuts come before the dialog keys, or IsDialogMessageW could take Tab and Enter
    // combinations meant for them. A message handled by either must not be dispatched again.
    if (mainWindow_ && Accelerators && TranslateAcceleratorW(mainWindow_, Accelerators, &message)) return;
    // Tab and the arrow keys move between the window's controls, Enter
    // presses the page's default button.
    if (mainWindow_ && IsDialogMessageW(mainWindow_, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int TApplication::Run()
{
    if (!mainWindow_) return 0;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
    // The loop ends on WM_QUIT, whose wParam is the exit code given to PostQuitMessage.
    return static_cast<int>(message.wParam);
}

bool TApplication::ProcessMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that runs the program
            return false;
        }
        Dispatch(message);
    }
    return true;
}

// Handles messages until the condition holds, the time is up or the program is quitting. The
// condition is tested once even with a wait of 0, and before the time, so one met at the last
// moment still counts.
bool TApplication::ProcessMessagesUntil(const std::function<bool()>& condition, DWORD milliseconds)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        const bool goingOn = ProcessMessages();
        if (condition()) return true;
        const ULONGLONG now = GetTickCount64();
        if (!goingOn || now >= end) return false;
        // Waits 10 ms at the most, because a condition such as a key let go or another program
        // closing the clipboard need not send this thread a message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 10)),
                                  QS_ALLINPUT);
    }
}

void TApplication::BringToFront()
{
    if (!mainWindow_) return;
    // This is the main window itself when it has no popup; an open message box is brought forward
    // in its place.
    HWND popup = GetLastActivePopup(mainWindow_);
    if (IsWindowVisible(popup) && IsWindowEnabled(popup)) SetForegroundWindow(popup);
}

void TApplication::Minimize()
{
    // A handler must not create or destroy a TApplicationEvents, as that changes the list being
    // walked.
    for (TApplicationEvents* events : events_)
        if (events->OnMinimize) events->OnMinimize();
}

std::wstring ErrorReportText(const std::string& message)
{
    std::wstring text = Wide(message);
    // Adds a full stop after a letter or digit, which sort above '.'; a text ending in '.' or '!'
    // stays as it is.
    if (!text.empty() && text.back() > L'.') text += L'.';
    return text;
}

void TApplication::ShowException(const std::string& message)
{
    // Owned by the window only while it is on the screen: a report from the
    // hotkey while the window is hidden must still be seen.
    HWND owner = mainWindow_ && IsWindowVisible(mainWindow_) ? mainWindow_ : nullptr;
    MessageBoxW(owner, ErrorReportText(message).c_str(), Title().c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// Call this only from within a catch block: the bare throw rethrows the exception being handled,
// and without one it would end the program. bad_alloc is caught before std::exception, its base,
// to get its own wording.
void TApplication::HandleException() noexcept
{
    try {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            ShowException("Out of memory");
        } catch (const std::exception& e) {
            ShowException(e.what());
        } catch (...) {
            ShowException("Unknown error");
        }
    } catch (...) {
        // Not even the report could be shown; the program goes on regardless.
    }
}

void ShowMessage(std::wstring_view text)
{
    // MessageBoxW needs a terminated string, which a view does not promise.
    const std::wstring message(text);
    MessageBoxW(Application().MainWindow(), message.c_str(), Application().Title().c_str(), MB_OK);
}

TApplicationEvents::TApplicationEvents() { Application().events_.push_back(this); }

// Takes the object off the list, so that Minimize does not call through a dangling pointer.
TApplicationEvents::~TApplicationEvents()
{
    auto& events = Application().events_;
    events.erase(std::remove(events.begin(), events.end(), this), events.end());
}
