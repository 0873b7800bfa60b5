// The built program as a user meets it: started as its own process, the
// hotkey pressed while another program's window has the focus, the repaired
// text read back both by Windows programs and on the X display.
#include "clipboard_fixture.h"
#include "message_box_watcher.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

std::wstring programPath;

// What Windows-1252 shows for the bytes EF F0 E8 E2 E5 F2, which in Windows-1251 are the letters
// of kRepaired.
const std::u16string kWidened = u"\u00EF\u00F0\u00E8\u00E2\u00E5\u00F2";
const std::u16string kRepaired = u"привет";

// Polls the condition about every 20 ms and handles this thread's window messages in between. The
// test owns windows itself, and a thread that only slept would leave messages sent to them
// unanswered.
bool WaitFor(const std::function<bool()>& condition, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        if (condition()) return true;
        Sleep(20);
    }
    // A last look after the deadline, so a condition that came true during the final sleep still
    // counts.
    return condition();
}

// Windows' name for a path of the Linux side.
std::wstring DosPath(const std::wstring& path) { return path.starts_with(L"/") ? L"Z:" + path : path; }

// Owns a started process and kills it when the test leaves its scope, so a failed ASSERT leaves no
// program behind holding the hotkey. For a process that has already ended, the kill merely fails
// and the handles are closed.
struct Process {
    PROCESS_INFORMATION info{};
    ~Process()
    {
        if (info.hProcess) {
            TerminateProcess(info.hProcess, 1);
            CloseHandle(info.hProcess);
            CloseHandle(info.hThread);
        }
    }
};

// Takes the command line by value because CreateProcessW may write into the buffer it is given.
bool Start(Process& process, std::wstring commandLine)
{
    STARTUPINFOW startup{sizeof startup};
    return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process.info);
}

HWND FindProgramWindow(DWORD processId)
{
    HWND window = nullptr;
    // Each search goes on from the window found before. Several copies of the program share the
    // class and the title, so the process id decides.
    while ((window = FindWindowExW(nullptr, window, L"TForm7", L"Code page corrector"))) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId) return window;
    }
    return nullptr;
}

// The text of a message box the program shows, if any: what went wrong.
std::wstring ProgramMessage(DWORD processId)
{
    const HWND box = FindMessageBox(processId);
    return box ? Describe(box).text : L"(none)";
}

// A plain window of the test's own, standing for "any other program".
HWND MakeForegroundWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"OtherProgram";
    // Fails harmlessly from the second call on: the class is already registered in this process,
    // and the window is made from that registration.
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"OtherProgram", L"Other program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                                  200, nullptr, nullptr, windowClass.hInstance, nullptr);
    SetForegroundWindow(window);
    return window;
}

void PressShiftControlF12()
{
    INPUT keys[6] = {};
    const WORD order[] = {VK_SHIFT, VK_CONTROL, VK_F12};
    // Fills the array from both ends, so the keys are released in the reverse order: Shift goes
    // down at 0 and up at 5, Control at 1 and 4, F12 at 2 and 3.
    for (int i = 0; i < 3; ++i) {
        keys[i].type = keys[5 - i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = keys[5 - i].ki.wVk = order[i];
        keys[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    // One call for all six events keeps other input from coming in between them.
    SendInput(6, keys, sizeof(INPUT));
}

// What xclip, a program of the X display, reads as the clipboard. Wine
// starts Linux programs, but passes them no Windows pipe: the text comes
// back through a file.
std::string XClipboard()
{
    // The process id in the name keeps two test runs from sharing a file.
    const std::string file = "/tmp/cpcorrector-e2e-xclip-" + std::to_string(GetCurrentProcessId());
    Process shell;
    const std::wstring command =
        L"Z:\\bin\\sh -c \"xclip -selection clipboard -o > " + std::wstring(file.begin(), file.end()) + L"\"";
    if (!Start(shell, command)) return "(xclip did not start)";
    // The shell has to end before the file is read, or the text could be incomplete.
    WaitForSingleObject(shell.info.hProcess, 10000);
    const std::wstring dosFile = L"Z:" + std::wstring(file.begin(), file.end());
    std::string output;
    // A file that cannot be opened gives an empty text, which the caller's comparison takes as not
    // yet there.
    if (FILE* f = _wfopen(dosFile.c_str(), L"rb")) {
        char buffer[256];
        for (size_t got; (got = fread(buffer, 1, sizeof buffer, f)) > 0;) output.append(buffer, got);
        fclose(f);
    }
    DeleteFileW(dosFile.c_str());
    return output;
}

// Starts the program and waits until its window is shown: start-up is over.
HWND StartProgram(Process& program)
{
    if (!Start(program, L"\"" + DosPath(programPath) + L"\"")) return nullptr;
    HWND form = nullptr;
    WaitFor([&] { return (form = FindProgramWindow(program.info.dwProcessId)) && IsWindowVisible(form); }, 30);
    return form;
}

// Tells whether the hotkey is taken by trying to take it: RegisterHotKey fails while another
// window holds the same keys. A successful try is undone at once, or the probe itself would keep
// the keys from the program.
bool HotkeyFree()
{
    HWND probe = fixture::FixtureWindow();
    if (!RegisterHotKey(probe, 9, MOD_CONTROL | MOD_SHIFT, VK_F12)) return false;
    UnregisterHotKey(probe, 9);
    return true;
}

TEST(Program, HotkeyRepairsTheClipboardFromAnotherProgram)
{
    Process program;
    HWND form = StartProgram(program);
    ASSERT_NE(form, nullptr) << "the program did not start";

    fixture::PutText(kWidened);
    HWND other = MakeForegroundWindow();
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other; }, 10)) << "no focus for our window";
    PressShiftControlF12();
    EXPECT_TRUE(WaitFor([&] { return fixture::ReadText() == kRepaired; }, 10))
        << "the hotkey did not repair the clipboard; the program says: "
        << testing::PrintToString(ProgramMessage(program.info.dwProcessId));
    // The X selection is taken over a moment after the Windows clipboard changes.
    std::string onX;
    // Each look starts xclip anew, and `onX` keeps the last text read for the message.
    EXPECT_TRUE(WaitFor([&] { return (onX = XClipboard()) == "привет"; }, 10)) << "xclip read: " << onX;

    PostMessageW(form, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(program.info.hProcess, 10000), WAIT_OBJECT_0) << "the program did not end";
    // Preset to a failure, so only an exit code really read as 0 passes.
    DWORD exitCode = 1;
    GetExitCodeProcess(program.info.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    DestroyWindow(other);
}

TEST(Program, FiftyPressesInASecondLeaveTheRepairAndAProgramThatAnswers)
{
    Process program;
    HWND form = StartProgram(program);
    ASSERT_NE(form, nullptr);
    fixture::PutText(kWidened);
    HWND other = MakeForegroundWindow();
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other; }, 10));
    // Fifty rounds with a sleep of 20 ms make at least one second. Presses after the first repair
    // meet text that is already right and must leave it so.
    for (int i = 0; i < 50; ++i) {
        PressShiftControlF12();
        WaitFor([] { return false; }, 0);
        Sleep(20);
    }
    EXPECT_TRUE(WaitFor([&] { return fixture::ReadText() == kRepaired; }, 10))
        << testing::PrintToString(ProgramMessage(program.info.dwProcessId));
    DWORD_PTR answer = 0;
    // WM_NULL asks for nothing, so an answer within five seconds shows only that the window's
    // thread still handles messages.
    EXPECT_TRUE(SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) << "the window hangs";
    // A timeout is the wanted result of this zero wait: the process is still running.
    EXPECT_EQ(WaitForSingleObject(program.info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the program ended";
    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(program.info.hProcess, 10000), WAIT_OBJECT_0);
    DestroyWindow(other);
}

TEST(Program, TwentyStartsAndClosesEachReleaseTheHotkeyAndLeaveNoProcess)
{
    // Each cycle has its own Process, whose handles are closed before the next start. A hotkey
    // kept by one cycle is caught at that cycle's end.
    for (int cycle = 0; cycle < 20; ++cycle) {
        SCOPED_TRACE(cycle);
        Process program;
        HWND form = StartProgram(program);
        ASSERT_NE(form, nullptr);
        // Shows that HotkeyFree can say no, without which the check after the close would prove
        // nothing.
        EXPECT_FALSE(HotkeyFree()) << "the running program holds the hotkey";
        PostMessageW(form, WM_CLOSE, 0, 0);
        ASSERT_EQ(WaitForSingleObject(program.info.hProcess, 10000), WAIT_OBJECT_0) << "the program did not end";
        DWORD exitCode = 1;
        GetExitCodeProcess(program.info.hProcess, &exitCode);
        EXPECT_EQ(exitCode, 0u);
        EXPECT_TRUE(HotkeyFree()) << "the hotkey was not released";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Read after InitGoogleTest, which takes its own flags out of argv, so that the program's path
    // is the first argument left.
    if (argc > 1) programPath = std::wstring(argv[1], argv[1] + strlen(argv[1]));
    return RUN_ALL_TESTS();
}
