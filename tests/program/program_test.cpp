// The built program as a user meets it: started as its own process, the
// hotkey pressed while another program's window has the focus, the repaired
// text read back both by Windows programs and on the X display.
#include "clipboard_fixture.h"
#include "message_box_watcher.h"
#include "program_driver.h"
#include "program_under_test.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

std::wstring programPath;

HWND StartProgram(driver::Process& program)
{
    using namespace driver;
    if (!Start(program, L"\"" + DosPath(programPath) + L"\"")) {
        ADD_FAILURE() << "CreateProcess failed: " << GetLastError();
        return nullptr;
    }
    HWND form = nullptr;
    WaitFor([&] { return (form = FindProgramWindow(program.info.dwProcessId)) && IsWindowVisible(form); }, 30);
    return form;
}

namespace {

using namespace driver;

const std::u16string kWidened = u"\u00EF\u00F0\u00E8\u00E2\u00E5\u00F2";
const std::u16string kRepaired = u"привет";

// The text of a message box the program shows, if any: what went wrong.
std::wstring ProgramMessage(DWORD processId)
{
    const HWND box = FindMessageBox(processId);
    return box ? Describe(box).text : L"(none)";
}

BOOL CALLBACK FindDigitsBox(HWND child, LPARAM result)
{
    wchar_t name[16] = L"";
    GetClassNameW(child, name, 16);
    if (_wcsicmp(name, L"Edit") != 0 || !(GetWindowLongW(child, GWL_STYLE) & ES_NUMBER)) return TRUE;
    *reinterpret_cast<HWND*>(result) = child;
    return FALSE;
}

// The program's code-page box: the one edit box that takes digits only.
HWND CodePageBox(HWND form)
{
    HWND found = nullptr;
    EnumChildWindows(form, FindDigitsBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

// What xclip, a program of the X display, reads as the clipboard. Wine
// starts Linux programs but hands back no process to wait for (the handle
// is null): the shell renames the file it wrote once xclip has ended, and
// the file's coming says the read is done. A read gives up after 3 s, so
// that one left waiting on the selection's owner is tried again.
std::string XClipboard()
{
    static int reads = 0;
    const std::string name =
        "/tmp/cpcorrector-e2e-xclip-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++reads);
    const std::wstring file(name.begin(), name.end());
    Process shell;
    const std::wstring command = L"Z:\\bin\\sh -c \"timeout 3 xclip -selection clipboard -o > " + file +
                                 L".part; mv " + file + L".part " + file + L"\"";
    if (!Start(shell, command)) return "(xclip did not start)";
    const std::wstring dosFile = L"Z:" + file;
    if (!WaitFor([&] { return GetFileAttributesW(dosFile.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10))
        return "(xclip did not end)";
    std::string output;
    if (FILE* f = _wfopen(dosFile.c_str(), L"rb")) {
        char buffer[256];
        for (size_t got; (got = fread(buffer, 1, sizeof buffer, f)) > 0;) output.append(buffer, got);
        fclose(f);
    }
    DeleteFileW(dosFile.c_str());
    return output;
}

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
    EXPECT_TRUE(WaitFor([&] { return (onX = XClipboard()) == "привет"; }, 30)) << "xclip read: " << onX;

    PostMessageW(form, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(program.info.hProcess, 10000), WAIT_OBJECT_0) << "the program did not end";
    DWORD exitCode = 1;
    GetExitCodeProcess(program.info.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    DestroyWindow(other);
}

TEST(Program, F11FindsTheMisreadingAndRepairsFromAnotherProgram)
{
    Process program;
    HWND form = StartProgram(program);
    ASSERT_NE(form, nullptr) << "the program did not start";

    fixture::PutText(u"РџСЂРёРІРµС‚, РјРёСЂ! РљР°Рє РґРµР»Р°?");
    HWND other = MakeForegroundWindow();
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other; }, 10)) << "no focus for our window";
    PressShiftControl(VK_F11);
    EXPECT_TRUE(WaitFor([&] { return fixture::ReadText() == u"Привет, мир! Как дела?"; }, 10))
        << "F11 did not repair the clipboard; the program says: "
        << testing::PrintToString(ProgramMessage(program.info.dwProcessId));
    std::string onX;
    EXPECT_TRUE(WaitFor([&] { return (onX = XClipboard()) == "Привет, мир! Как дела?"; }, 30)) << "xclip read: " << onX;

    // Right text: left as it is, and the clipboard is not written.
    fixture::PutText(u"Ärger über Öl");
    SetForegroundWindow(other);
    PressShiftControl(VK_F11);
    Sleep(500);
    EXPECT_EQ(fixture::ReadText(), u"Ärger über Öl");
    EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());

    PostMessageW(form, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(program.info.hProcess, 10000), WAIT_OBJECT_0) << "the program did not end";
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
    for (int i = 0; i < 50; ++i) {
        PressShiftControlF12();
        WaitFor([] { return false; }, 0);
        Sleep(20);
    }
    EXPECT_TRUE(WaitFor([&] { return fixture::ReadText() == kRepaired; }, 10))
        << testing::PrintToString(ProgramMessage(program.info.dwProcessId));
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) << "the window hangs";
    EXPECT_EQ(WaitForSingleObject(program.info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the program ended";
    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(program.info.hProcess, 10000), WAIT_OBJECT_0);
    DestroyWindow(other);
}

TEST(Program, AHeldHotkeyRepairsOnceAndTheNextPressAgain)
{
    Process program;
    HWND form = StartProgram(program);
    ASSERT_NE(form, nullptr);
    HWND box = CodePageBox(form);
    ASSERT_NE(box, nullptr);
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"65001"));
    // é in UTF-8 misread as Latin-1 twice: each repair peels one layer.
    fixture::PutText(u"\u00C3\u0083\u00C2\u00A9");
    HWND other = MakeForegroundWindow();
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other; }, 10));

    PressShiftControlF12(3);
    EXPECT_TRUE(WaitFor([&] { return fixture::ReadText() != u"\u00C3\u0083\u00C2\u00A9"; }, 20))
        << testing::PrintToString(ProgramMessage(program.info.dwProcessId));
    WaitFor([] { return false; }, 3);  // time for the repeats to arrive
    EXPECT_EQ(fixture::ReadText(), u"\u00C3\u00A9") << "one press, one repair";

    PressShiftControlF12();
    EXPECT_TRUE(WaitFor([&] { return fixture::ReadText() == u"\u00E9"; }, 20)) << "the next press repairs again";
    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(program.info.hProcess, 10000), WAIT_OBJECT_0);
    DestroyWindow(other);
}

// While start-up tells that the hotkey is taken, the window can already be
// closed (the tray icon's Close): the program must end, not run on unseen.
TEST(Program, ClosedWhileStartUpShowsAMessageItEnds)
{
    HWND holder = fixture::FixtureWindow();
    ASSERT_TRUE(RegisterHotKey(holder, 9, MOD_CONTROL | MOD_SHIFT, VK_F12));
    Process program;
    ASSERT_TRUE(Start(program, L"\"" + DosPath(programPath) + L"\""));
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(program.info.dwProcessId)) != nullptr; }, 60));
    EXPECT_EQ(Describe(box).text, L"Unable to assign F12 as hotkey.");
    HWND form = FindProgramWindow(program.info.dwProcessId);
    ASSERT_NE(form, nullptr);
    PostMessageW(form, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(form); }, 20)) << "the window did not close";
    if (IsWindow(box)) PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WaitForSingleObject(program.info.hProcess, 20000), WAIT_OBJECT_0) << "the program runs on";
    DWORD exitCode = 1;
    GetExitCodeProcess(program.info.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    UnregisterHotKey(holder, 9);
}

TEST(Program, TwentyStartsAndClosesEachReleaseTheHotkeyAndLeaveNoProcess)
{
    for (int cycle = 0; cycle < 20; ++cycle) {
        SCOPED_TRACE(cycle);
        Process program;
        HWND form = StartProgram(program);
        ASSERT_NE(form, nullptr);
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
    if (const int read = ReadEveryCopy(argc, argv); read != -1) return read;
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) programPath = std::wstring(argv[1], argv[1] + strlen(argv[1]));
    return RUN_ALL_TESTS();
}
