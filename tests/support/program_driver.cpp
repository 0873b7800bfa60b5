/*
 * The helpers start a process, wait on conditions while keeping this thread's windows responsive,
 * find the program's window and send it key presses. Waiting goes through WaitFor, which Run uses
 * to poll for a process's end, and the Process object cleans up whichever way a caller leaves.
 */
#include "program_driver.h"

#include <chrono>
#include <vector>

namespace driver {

bool WaitFor(const std::function<bool()>& condition, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);  // an edit box copies on Ctrl+C's character
            DispatchMessageW(&message);
        }
        if (condition()) return true;
        Sleep(20);
    }
    // A last check catches a condition met during the final sleep. With `seconds` at 0 the loop is
    // skipped and this is the only check.
    return condition();
}

// "/tmp/a.txt" becomes "Z:/tmp/a.txt", its slashes kept; a path not starting with a slash is
// returned unchanged.
std::wstring DosPath(const std::wstring& path) { return path.starts_with(L"/") ? L"Z:" + path : path; }

Process::~Process()
{
    // The handles stay null unless Start succeeded. Terminating a process that has already ended
    // just fails, so no check is needed first.
    if (info.hProcess) {
        TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
}

// The command line is taken by value because CreateProcessW may write into the buffer it is given.
bool Start(Process& process, std::wstring commandLine)
{
    STARTUPINFOW startup{sizeof startup};
    return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process.info);
}

long Run(const std::wstring& commandLine, int seconds)
{
    Process process;
    if (!Start(process, commandLine)) return -1;
    // On a timeout the Process destructor ends the command. An exit code of 0xFFFFFFFF also comes
    // back as -1, so the two cannot be told apart.
    if (!WaitFor([&] { return WaitForSingleObject(process.info.hProcess, 0) == WAIT_OBJECT_0; }, seconds))
        return -1;
    DWORD exitCode = 0;
    GetExitCodeProcess(process.info.hProcess, &exitCode);
    return static_cast<long>(exitCode);
}

HWND FindProgramWindow(DWORD processId)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, L"TForm7", L"Code page corrector"))) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (processId == 0 || owner == processId) return window;
    }
    return nullptr;
}

HWND MakeForegroundWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"OtherProgram";
    // On a second call registration fails because the class already exists, and the window is
    // still created from it.
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"OtherProgram", L"Other program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                                  200, nullptr, nullptr, windowClass.hInstance, nullptr);
    SetForegroundWindow(window);
    return window;
}

void PressShiftControl(WORD hotkey, int repeats)
{
    std::vector<INPUT> keys;
    auto key = [&](WORD vk, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = flags;
        keys.push_back(input);
    };
    key(VK_SHIFT, 0);
    key(VK_CONTROL, 0);
    // The loop includes `repeats` itself: 0 gives one key down, 2 gives three in a row with no key
    // up between them, as a held key does.
    for (int i = 0; i <= repeats; ++i) key(hotkey, 0);
    key(hotkey, KEYEVENTF_KEYUP);
    key(VK_CONTROL, KEYEVENTF_KEYUP);
    key(VK_SHIFT, KEYEVENTF_KEYUP);
    // Sending everything in one call keeps other input from slipping in between the keys.
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

}  // namespace driver
