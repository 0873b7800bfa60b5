#pragma once
// The application object: its title, the message loop, the main window on
// the taskbar, and the standard error report that every handler's error
// reaches. One per program.

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TApplicationEvents;

class TApplication {
public:
    void Initialize();
    // The program file's name, without directory and without everything from
    // its first full stop, every character after the first in lower case.
    std::wstring Title() const;
    HINSTANCE Instance() const { return GetModuleHandleW(nullptr); }

    HWND MainWindow() const { return mainWindow_; }
    void SetMainWindow(HWND window) { mainWindow_ = window; }
    bool MainFormOnTaskBar = false;
    // The main window's keyboard shortcuts, tried before dialog navigation.
    HACCEL Accelerators = nullptr;

    // Runs the message loop until the main window goes (at once when it is
    // gone already); returns the exit code.
    int Run();
    // Handles the messages waiting in the queue as the loop does, then
    // returns; false when the program is to end (WM_QUIT, left for the loop).
    bool ProcessMessages();
    // Handles messages as the loop does until the condition holds (true) or
    // the time is up, or the program is to end (false). The condition is
    // looked at after every message, and every 10 ms without one.
    bool ProcessMessagesUntil(const std::function<bool()>& condition, DWORD milliseconds);
    // Makes the main window's last active pop-up the foreground window.
    void BringToFront();
    // Called by the main window when it is minimized.
    void Minimize();

    // Shows the error being handled (call inside a catch block) in the
    // standard error report; the program goes on.
    void HandleException() noexcept;
    void ShowException(const std::string& message);

private:
    friend class TApplicationEvents;
    void Dispatch(MSG& message);
    HWND mainWindow_ = nullptr;
    std::vector<TApplicationEvents*> events_;
};

TApplication& Application();

// Application events for one window; only the minimize event is offered.
class TApplicationEvents {
public:
    TApplicationEvents();
    ~TApplicationEvents();
    TApplicationEvents(const TApplicationEvents&) = delete;
    TApplicationEvents& operator=(const TApplicationEvents&) = delete;
    std::function<void()> OnMinimize;
};

std::wstring TitleFromFileName(std::wstring_view path);
// The text of the error report: the message, with a full stop added when its
// last character's code is above that of the full stop.
std::wstring ErrorReportText(const std::string& message);
// A modal box with the message and OK, captioned with the application title.
void ShowMessage(std::wstring_view text);

// Runs a window procedure's work; an error never crosses into Windows: it
// goes to the standard error report and the program goes on.
template <typename Work>
LRESULT Guarded(Work&& work, LRESULT onError = 0)
{
    try {
        return work();
    } catch (...) {
        Application().HandleException();
        return onError;
    }
}
