#pragma once
// Drives the built program from another Windows program, as a user would:
// starts it, finds its window, and presses its hotkey while a window of ours
// has the focus (a hotkey reaches Wine's programs only then).

#include <windows.h>

#include <functional>
#include <string>

namespace driver {

// Pumps this thread's messages while it waits, for up to `seconds`.
bool WaitFor(const std::function<bool()>& condition, int seconds);

// Windows' name for a path of the Linux side.
std::wstring DosPath(const std::wstring& path);

// A started process, ended on the way out if it still runs.
struct Process {
    PROCESS_INFORMATION info{};
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();
};
bool Start(Process& process, std::wstring commandLine);
// Starts a command and waits for its end: its exit code, or -1.
long Run(const std::wstring& commandLine, int seconds);

// The program's window belonging to that process (any process for 0).
HWND FindProgramWindow(DWORD processId = 0);

// A plain window of the test's own, standing for "any other program",
// brought to the foreground.
HWND MakeForegroundWindow();

// Shift and Control down, the key down (and, for a key held long enough to
// repeat, down again `repeats` times), then all up.
void PressShiftControl(WORD hotkey, int repeats = 0);
inline void PressShiftControlF12(int repeats = 0) { PressShiftControl(VK_F12, repeats); }

}  // namespace driver
