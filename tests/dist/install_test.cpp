// The installer that `make dist` made, as a user meets it: silent install
// and uninstall, what they put where and take away, the installed program
// working, "Start with Windows", and installing over a running copy.
// Arguments: the installer, the version it must carry, the built program,
// the built cpfix.exe.
#include "clipboard_fixture.h"
#include "program_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

using driver::WaitFor;
namespace fs = std::filesystem;

std::wstring setupPath, version, builtProgramPath, builtCpfixPath;

// Looked up under HKEY_CURRENT_USER: the install is for one user, like its folder under the local
// application data.
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\cpcorrector";
constexpr int kInstallerSeconds = 120;

// Widens byte by byte, so the arguments are expected to be ASCII.
std::wstring Widen(const char* text) { return std::wstring(text, text + strlen(text)); }

std::wstring Folder(int csidl)
{
    wchar_t path[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

fs::path InstallDir() { return fs::path(Folder(CSIDL_LOCAL_APPDATA)) / L"Programs" / L"cpcorrector"; }
fs::path InstalledProgram() { return InstallDir() / L"cpcorrector.exe"; }
fs::path StartMenuShortcut() { return fs::path(Folder(CSIDL_PROGRAMS)) / L"cpcorrector.lnk"; }
fs::path StartupShortcut() { return fs::path(Folder(CSIDL_STARTUP)) / L"cpcorrector.lnk"; }

// Makes two spellings of one path compare equal. weakly_canonical resolves the part that exists
// and tidies the rest, so a path to nothing is accepted too; on an error the path is used as
// given. Lower case is for Windows' file names, which ignore case.
std::wstring Canonical(const fs::path& path)
{
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(path, error);
    std::wstring text = (error ? path : canonical).wstring();
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

// What a shortcut starts, read through the shell as Explorer reads it.
std::wstring ShortcutTarget(const fs::path& link)
{
    // Returned on every failure below, so a comparison with the expected path fails with a message
    // that tells why.
    std::wstring target = L"(unreadable)";
    IShellLinkW* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink))))
        return target;
    IPersistFile* file = nullptr;
    // One shell object seen through two interfaces: IPersistFile loads the .lnk file, then
    // IShellLinkW tells its target. Each pointer obtained needs its own Release.
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = L"";
        if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) &&
            SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0)))
            target = path;
        file->Release();
    }
    shellLink->Release();
    return target;
}

bool UninstallEntryExists()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

std::wstring UninstallValue(const wchar_t* name)
{
    wchar_t value[1024] = L"";
    // In bytes, as the registry counts. A value that is absent, of another type or too long for
    // the buffer gives "(missing)".
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"(missing)";
    return value;
}

// The user's own Path, as the registry holds it; "(missing)" when it holds none.
std::wstring UserPath()
{
    wchar_t value[4096] = L"";
    DWORD size = sizeof value;
    // RRF_NOEXPAND keeps variables such as %USERPROFILE% as they are written, so that the text
    // before and after an install can be compared exactly.
    if (RegGetValueW(HKEY_CURRENT_USER, L"Environment", L"Path", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                     nullptr, value, &size) != ERROR_SUCCESS)
        return L"(missing)";
    return value;
}

void SetUserPath(const std::wstring& path)
{
    // The size is in bytes and takes in the closing zero: the 17 characters of "C:\tools;C:\other"
    // make (17 + 1) * 2 = 36.
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Environment", L"Path", REG_EXPAND_SZ, path.c_str(),
                    static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

std::set<std::wstring> InstalledFiles()
{
    std::set<std::wstring> names;
    std::error_code error;
    // With an error code passed, a missing folder gives an empty set where it would otherwise
    // throw.
    for (const auto& entry : fs::directory_iterator(InstallDir(), error)) names.insert(entry.path().filename());
    return names;
}

std::string Bytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// "major.minor.patch" from the file's version information.
std::wstring FileVersion(const fs::path& path)
{
    DWORD handle = 0;
    // The string serves as a byte buffer. A file without version information has size 0, which the
    // check for empty data turns into "(none)".
    std::string data(GetFileVersionInfoSizeW(path.c_str(), &handle), '\0');
    VS_FIXEDFILEINFO* info = nullptr;
    UINT size = 0;
    if (data.empty() || !GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(data.size()), data.data()) ||
        !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &size))
        return L"(none)";
    return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS)) +
           L"." + std::to_wstring(HIWORD(info->dwFileVersionLS));
}

// What an install or uninstall may leave: empty when nothing is left.
std::wstring Leftovers()
{
    // Names each thing found, so that a failed uninstall says what stayed.
    std::wstring left;
    if (fs::exists(InstallDir())) left += L" " + InstallDir().wstring();
    if (fs::exists(StartMenuShortcut())) left += L" " + StartMenuShortcut().wstring();
    if (fs::exists(StartupShortcut())) left += L" " + StartupShortcut().wstring();
    if (UninstallEntryExists()) left += L" the uninstall entry";
    return left;
}

// Runs the installer silently with further options and returns the driver's result, which the
// tests compare with 0. The quotes keep a path with spaces in one piece: Install(L"/RUN") runs
// "<setupPath>" /S /RUN.
long Install(const std::wstring& options)
{
    return driver::Run(L"\"" + setupPath + L"\" /S " + options, kInstallerSeconds);
}

// As Apps & features does it without asking: the entry's quiet command. The
// uninstaller runs on from a copy of itself in the temporary folder, so its
// work is awaited (that copy, which cannot delete itself, Windows deletes at
// the next start).
void UninstallQuietly()
{
    // Copied before the run, since the uninstaller is to delete the entry it comes from. A failed
    // ASSERT here ends this helper only, not the test that called it.
    const std::wstring command = UninstallValue(L"QuietUninstallString");
    ASSERT_EQ(driver::Run(command, kInstallerSeconds), 0) << command;
    std::wstring left;
    // The condition stores what it saw last, so the message lists the leftovers of the final look.
    EXPECT_TRUE(WaitFor([&] { return (left = Leftovers()).empty(); }, kInstallerSeconds)) << "left behind:" << left;
}

// The installed program's process, found by its window.
HANDLE OpenRunningProgram(int seconds)
{
    HWND window = nullptr;
    // Waits for a visible window, not merely for a window that exists; nullptr when the time runs
    // out.
    if (!WaitFor([&] { return (window = driver::FindProgramWindow()) && IsWindowVisible(window); }, seconds))
        return nullptr;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // The caller must close this handle. While it is open the process can still be asked for its
    // exit code after its end; SYNCHRONIZE allows waiting for it, and the query right covers its
    // image name and exit code.
    return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId);
}

// Puts each test on a user account without the program. The tests work on the user's real folders,
// registry and windows, so two of them must not run at the same time, and SetUp also deletes the
// account's own Path value. COM stays initialized from SetUp to TearDown because ShortcutTarget
// needs it.
class Release : public testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // Stops before anything is deleted when there is no installer to test.
        ASSERT_TRUE(fs::exists(setupPath)) << "no installer at " << fs::path(setupPath) << ": run `make dist`";
        // What an earlier, failed run may have left.
        if (HWND window = driver::FindProgramWindow()) PostMessageW(window, WM_CLOSE, 0, 0);
        // Windows does not delete the file of a running program, so the old copy has to end before
        // its folder is removed.
        WaitFor([] { return !driver::FindProgramWindow(); }, 10);
        std::error_code error;
        // The removals from here on pass over errors: on a clean account there is nothing to
        // remove.
        fs::remove_all(InstallDir(), error);
        fs::remove(StartMenuShortcut(), error);
        fs::remove(StartupShortcut(), error);
        RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Environment", L"Path");
    }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(Release, SilentInstallPutsEverythingInPlaceAndTheProgramWorks)
{
    ASSERT_EQ(Install(L""), 0);

    EXPECT_THAT(InstalledFiles(), testing::UnorderedElementsAre(L"cpcorrector.exe", L"cpfix.exe", L"README.txt",
                                                                L"LICENSE.txt", L"uninstall.exe"));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the bytes of both programs on a
    // mismatch.
    EXPECT_TRUE(Bytes(InstalledProgram()) == Bytes(builtProgramPath)) << "not the built program";
    EXPECT_TRUE(Bytes(InstallDir() / L"cpfix.exe") == Bytes(builtCpfixPath)) << "not the built cpfix.exe";
    EXPECT_EQ(FileVersion(InstalledProgram()), version);
    EXPECT_EQ(Canonical(ShortcutTarget(StartMenuShortcut())), Canonical(InstalledProgram()));
    EXPECT_FALSE(fs::exists(StartupShortcut())) << "starting with Windows is the user's choice";

    EXPECT_EQ(UninstallValue(L"DisplayName"), L"cpcorrector");
    EXPECT_EQ(UninstallValue(L"DisplayVersion"), version);
    EXPECT_EQ(Canonical(UninstallValue(L"InstallLocation")), Canonical(InstallDir()));
    EXPECT_EQ(Canonical(UninstallValue(L"DisplayIcon")), Canonical(InstalledProgram()));
    EXPECT_EQ(UninstallValue(L"UninstallString"), L"\"" + (InstallDir() / L"uninstall.exe").wstring() + L"\"");
    EXPECT_EQ(UninstallValue(L"QuietUninstallString"), UninstallValue(L"UninstallString") + L" /S");

    // Started as the Start-menu shortcut starts it, the hotkey repairs the clipboard.
    driver::Process program;
    ASSERT_TRUE(driver::Start(program, L"\"" + ShortcutTarget(StartMenuShortcut()) + L"\""));
    HWND form = nullptr;
    // Shown: start-up is over, the hotkeys are registered.
    ASSERT_TRUE(WaitFor(
        [&] { return (form = driver::FindProgramWindow(program.info.dwProcessId)) && IsWindowVisible(form); }, 30));
    // The Windows-1251 bytes of "привет" shown as Windows-1252: п is EF, which shows as ï.
    fixture::PutText(u"\u00EF\u00F0\u00E8\u00E2\u00E5\u00F2");
    // With the focus on a window of the test, the keys reach the program only through its
    // registered hotkey.
    HWND other = driver::MakeForegroundWindow();
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other; }, 10)) << "no focus for our window";
    driver::PressShiftControlF12();
    EXPECT_TRUE(WaitFor([&] { return fixture::ReadText() == u"привет"; }, 10)) << "the hotkey did not repair";
    PostMessageW(form, WM_CLOSE, 0, 0);
    // WM_CLOSE was only posted, so the end is awaited here; the uninstall below then meets no
    // running copy.
    EXPECT_EQ(WaitForSingleObject(program.info.hProcess, 10000), WAIT_OBJECT_0) << "the program did not end";
    DestroyWindow(other);

    UninstallQuietly();
}

TEST_F(Release, StartWithWindowsMakesTheStartupShortcutAndTheUninstallerRemovesIt)
{
    ASSERT_EQ(Install(L"/AUTOSTART"), 0);
    ASSERT_TRUE(fs::exists(StartupShortcut()));
    // Both sides go through Canonical, since the shell may spell the path in another way than
    // InstallDir does.
    EXPECT_EQ(Canonical(ShortcutTarget(StartupShortcut())), Canonical(InstalledProgram()));

    // An update keeps the choice without being told again.
    ASSERT_EQ(Install(L""), 0);
    EXPECT_TRUE(fs::exists(StartupShortcut()));

    UninstallQuietly();
}

TEST_F(Release, AddToPathPutsTheFolderInTheUsersPathUntilItIsUninstalled)
{
    const std::wstring before = L"C:\\tools;C:\\other";
    // What the Path must be once the folder is added: the old entries first and in order, then the
    // install folder. It is lower-cased, and so is each value compared with it.
    const std::wstring with = Lower(before + L";" + InstallDir().wstring());
    SetUserPath(before);
    ASSERT_EQ(Install(L""), 0);
    EXPECT_EQ(UserPath(), before) << "the PATH is the user's choice";

    ASSERT_EQ(Install(L"/PATH"), 0);
    EXPECT_EQ(Lower(UserPath()), with);
    // An update keeps the choice without being told again, and adds nothing twice.
    ASSERT_EQ(Install(L""), 0);
    EXPECT_EQ(Lower(UserPath()), with);

    UninstallQuietly();
    // Compared without lower-casing: the uninstaller must take out its own entry and leave the
    // rest exactly as the user wrote it.
    EXPECT_EQ(UserPath(), before);
}

TEST_F(Release, InstallingOrUninstallingOverARunningCopyClosesItFirst)
{
    ASSERT_EQ(Install(L"/RUN"), 0);
    HANDLE started = OpenRunningProgram(30);
    ASSERT_NE(started, nullptr) << "/RUN did not start the program";
    wchar_t image[MAX_PATH] = L"";
    DWORD length = MAX_PATH;
    EXPECT_TRUE(QueryFullProcessImageNameW(started, 0, image, &length));
    EXPECT_EQ(Canonical(image), Canonical(InstalledProgram())) << "not the installed program";

    ASSERT_EQ(Install(L""), 0);
    // A wait of zero only looks: the old copy must already have ended when the installer returns.
    EXPECT_EQ(WaitForSingleObject(started, 0), WAIT_OBJECT_0) << "the running copy was not closed";
    // Starts as 1 so that a failed query cannot pass for a clean exit.
    DWORD exitCode = 1;
    GetExitCodeProcess(started, &exitCode);
    EXPECT_EQ(exitCode, 0u) << "closed, not killed";
    CloseHandle(started);

    driver::Process program;
    ASSERT_TRUE(driver::Start(program, L"\"" + InstalledProgram().wstring() + L"\""));
    // Waits for the window so that the uninstaller meets a program that is up, not one still
    // starting.
    ASSERT_TRUE(WaitFor([&] { return driver::FindProgramWindow(program.info.dwProcessId) != nullptr; }, 30));
    UninstallQuietly();
    EXPECT_EQ(WaitForSingleObject(program.info.hProcess, 0), WAIT_OBJECT_0) << "the uninstaller left it running";
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own flags out of argv, so the four arguments are
    // counted without them. With fewer, the paths stay empty and SetUp's check for the installer
    // fails.
    if (argc > 4) {
        setupPath = driver::DosPath(Widen(argv[1]));
        version = Widen(argv[2]);
        builtProgramPath = driver::DosPath(Widen(argv[3]));
        builtCpfixPath = driver::DosPath(Widen(argv[4]));
    }
    return RUN_ALL_TESTS();
}
