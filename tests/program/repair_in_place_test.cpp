// Repairing where the text is, from another program as a user meets it:
// Shift+Ctrl+F10 on the selection of an edit box and of a rich edit box,
// and "Repair copied text" on what another program copies.
#include "clipboard_fixture.h"
#include "program_under_test.h"
#include "winlib/registry.h"

#include <gtest/gtest.h>

#include <ole2.h>
#include <richedit.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

using namespace driver;

const std::u16string kMisread = u"РџСЂРёРІРµС‚, РјРёСЂ! РљР°Рє РґРµР»Р°?";
const std::u16string kRight = u"Привет, мир! Как дела?";
const std::u16string kKeptText = u"kept on the clipboard";
const std::string kKeptHtml = "<b>kept</b>";

void SetWatchSetting(DWORD on)
{
    RegistryKey key(L"Software\\cpcorrector", true);
    ASSERT_TRUE(key.WriteDword(L"RepairCopiedText", on));
}

DWORD OwnerProcess()
{
    DWORD process = 0;
    if (HWND owner = fixture::Owner()) GetWindowThreadProcessId(owner, &process);
    return process;
}

// The program, started with the watch set as asked, and closed at the end.
class RunningProgram {
public:
    explicit RunningProgram(DWORD watch)
    {
        SetWatchSetting(watch);
        form_ = StartProgram(process_);
    }
    ~RunningProgram()
    {
        if (form_) PostMessageW(form_, WM_CLOSE, 0, 0);
        WaitForSingleObject(process_.info.hProcess, 10000);
        SetWatchSetting(0);
    }
    HWND Form() const { return form_; }
    DWORD Id() const { return process_.info.dwProcessId; }

private:
    Process process_;
    HWND form_ = nullptr;
};

// A window of "another program" holding a text box with the focus.
class TextBox {
public:
    TextBox(const wchar_t* boxClass, DWORD style, const std::u16string& text, bool selected)
    {
        window_ = MakeForegroundWindow();
        box_ = CreateWindowExW(0, boxClass, L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | style, 0, 0, 280, 150, window_,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
        SetWindowTextW(box_, reinterpret_cast<const wchar_t*>(text.c_str()));
        SetFocus(box_);
        SendMessageW(box_, EM_SETSEL, 0, selected ? -1 : 0);
    }
    ~TextBox() { DestroyWindow(window_); }
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    HWND Window() const { return window_; }
    std::u16string Text() const
    {
        std::u16string text(static_cast<size_t>(GetWindowTextLengthW(box_)) + 1, u'\0');
        text.resize(static_cast<size_t>(GetWindowTextW(box_, reinterpret_cast<wchar_t*>(text.data()), text.size())));
        return text;
    }

private:
    HWND window_ = nullptr;
    HWND box_ = nullptr;
};

UINT PrivateMark() { return RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"); }

// What the clipboard holds before a press, put back after it: a text, its
// HTML, and, where asked, the mark of private content.
void PutKept(bool markedPrivate)
{
    std::vector<std::pair<UINT, std::string>> formats{{fixture::HtmlFormat(), kKeptHtml + '\0'}};
    if (markedPrivate) formats.push_back({PrivateMark(), std::string(1, '\0')});
    fixture::PutTextWith(kKeptText, formats);
}

bool ClipboardAsKept(bool markedPrivate)
{
    return fixture::ReadText() == kKeptText && fixture::ReadString(fixture::HtmlFormat()) == kKeptHtml &&
           fixture::HasFormat(PrivateMark()) == markedPrivate;
}

// Another program that looks at the clipboard whenever someone else writes
// it: a clipboard history that reads every copy, one that copies again what
// it sees, or one that puts back the first text it saw. The history keeps
// the clipboard open a while, storing what it read.
constexpr DWORD kStoringMs = 40;

class Rewriter {
public:
    enum Kind { Reads, CopiesAgain, PutsBackTheFirst };
    explicit Rewriter(Kind kind) : kind_(kind)
    {
        thread_ = std::thread([this] { Run(); });
        while (!window_) Sleep(10);
    }
    ~Rewriter()
    {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        thread_.join();
    }
    int Writes() const { return writes_; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<Rewriter*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_CLIPBOARDUPDATE && self && GetClipboardOwner() != window) self->Rewrite();
        if (message == WM_CLOSE) PostQuitMessage(0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    void Run()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"Rewriter";
        RegisterClassW(&windowClass);
        HWND window = CreateWindowExW(0, L"Rewriter", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        AddClipboardFormatListener(window);
        window_ = window;
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        RemoveClipboardFormatListener(window);
        DestroyWindow(window);
    }
    void Rewrite()
    {
        if (!OpenClipboard(window_)) return;
        std::u16string text;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            text = static_cast<const char16_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        if (first_.empty()) first_ = text;
        if (kind_ == Reads) {
            Sleep(kStoringMs);
            CloseClipboard();
            return;
        }
        const std::u16string& written = kind_ == CopiesAgain ? text : first_;
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (written.size() + 1) * 2);
        memcpy(GlobalLock(block), written.c_str(), (written.size() + 1) * 2);
        GlobalUnlock(block);
        SetClipboardData(CF_UNICODETEXT, block);
        CloseClipboard();
        ++writes_;
    }

    Kind kind_;
    std::u16string first_;
    std::atomic<HWND> window_{nullptr};
    std::atomic<int> writes_{0};
    std::thread thread_;
};

// The same as a process of its own, so that what it reads is another
// program's reading: this test program started again with this option.
constexpr wchar_t kReadEveryCopy[] = L"--read-every-copy";

class ReaderProcess {
public:
    ReaderProcess()
    {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        Start(process_, L"\"" + std::wstring(self) + L"\" x " + kReadEveryCopy);
        WaitFor([] { return false; }, 2);  // its listener in place
    }

private:
    Process process_;  // ended on the way out
};

struct SelectionCase {
    const char* name;
    const wchar_t* boxClass;
    DWORD style;
    std::u16string text;
    bool selected;
    std::u16string after;   // in the box
    bool borrows;           // the clipboard is written (and put back)
    bool markedPrivate = false;  // what the clipboard holds before
    bool otherReads = false;     // another program reads every copy, the repair offered too
};

TEST(RepairInPlace, ShiftCtrlF10RepairsTheSelectionAndPutsTheClipboardBack)
{
    ASSERT_TRUE(LoadLibraryW(L"riched20.dll"));
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));  // a rich edit box copies and pastes through OLE
    RunningProgram program(0);
    ASSERT_NE(program.Form(), nullptr) << "the program did not start";
    const SelectionCase cases[] = {
        {"an edit box", L"Edit", 0, kMisread, true, kRight, true},
        {"the clipboard marked private", L"Edit", 0, kMisread, true, kRight, true, true},
        {"another program reading every copy", L"Edit", 0, kMisread, true, kRight, true, false, true},
        {"a rich edit box", RICHEDIT_CLASSW, 0, kMisread, true, kRight, true},
        {"nothing selected", L"Edit", 0, kMisread, false, kMisread, false},
        {"text that looks right", L"Edit", 0, kRight, true, kRight, true},
        {"a box that takes no paste", L"Edit", ES_READONLY, kMisread, true, kMisread, true},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        PutKept(c.markedPrivate);
        std::optional<ReaderProcess> reader;
        if (c.otherReads) reader.emplace();
        TextBox box(c.boxClass, c.style, c.text, c.selected);
        ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == box.Window(); }, 10)) << "no focus for our window";
        const DWORD before = GetClipboardSequenceNumber();
        PressShiftControl(VK_F10);
        if (c.borrows) {
            // Done once the program has put back what it kept: its own write,
            // HTML beside the text. (Reading before would take the repair
            // offered in place of the program in front.)
            EXPECT_TRUE(WaitFor([&] { return OwnerProcess() == program.Id() && fixture::HasFormat(fixture::HtmlFormat()); }, 30))
                << "the clipboard was not put back";
        } else {
            WaitFor([] { return false; }, 6);
            EXPECT_EQ(GetClipboardSequenceNumber(), before) << "the clipboard was touched";
        }
        EXPECT_EQ(box.Text(), c.after);
        EXPECT_TRUE(ClipboardAsKept(c.markedPrivate)) << "text, HTML and mark as they were";
        WaitFor([] { return false; }, 1);
        EXPECT_EQ(box.Text(), c.after) << "nothing pasted late";
    }
    OleUninitialize();
}

// ---- the watch on copied text ----

TEST(RepairInPlace, CopiedTextIsRepairedWhileTheWatchIsOnAndKeptAcrossAStart)
{
    {
        RunningProgram program(1);
        ASSERT_NE(program.Form(), nullptr);
        fixture::PutText(kMisread);
        EXPECT_TRUE(WaitFor([] { return fixture::ReadText() == kRight; }, 20)) << "the copy was not repaired";
        fixture::PutText(u"Ärger über Öl und Gebühren");
        WaitFor([] { return false; }, 3);
        EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow()) << "a right text was written";
    }
    RunningProgram program(0);
    ASSERT_NE(program.Form(), nullptr);
    fixture::PutText(kMisread);
    WaitFor([] { return false; }, 3);
    EXPECT_EQ(fixture::ReadText(), kMisread) << "repaired with the watch off";
}

TEST(RepairInPlace, TheWatchAndAnotherRewriterDoNotTakeTurns)
{
    RunningProgram program(1);
    ASSERT_NE(program.Form(), nullptr);
    for (Rewriter::Kind kind : {Rewriter::CopiesAgain, Rewriter::PutsBackTheFirst}) {
        SCOPED_TRACE(kind);
        fixture::PutText(u"start");
        WaitFor([] { return false; }, 1);
        Rewriter other(kind);
        fixture::PutText(kMisread);
        WaitFor([] { return false; }, 6);
        EXPECT_LE(other.Writes(), 3) << "the two took turns";
        EXPECT_EQ(fixture::ReadText(), kind == Rewriter::CopiesAgain ? kRight : kMisread);
    }
}

// Content marked private, by a password manager say, is not looked at.
TEST(RepairInPlace, TheWatchLeavesContentMarkedPrivate)
{
    RunningProgram program(1);
    ASSERT_NE(program.Form(), nullptr);
    const std::string zero(4, '\0');
    const std::string one("\1\0\0\0", 4);
    const struct {
        const wchar_t* mark;
        std::string data;
        bool repaired;
    } cases[] = {
        {L"ExcludeClipboardContentFromMonitorProcessing", "", false},
        {L"CanIncludeInClipboardHistory", zero, false},
        {L"CanUploadToCloudClipboard", zero, false},
        {L"Clipboard Viewer Ignore", "", false},
        {L"CanIncludeInClipboardHistory", one, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.mark)) + (c.repaired ? " = 1" : ""));
        fixture::PutTextWith(kMisread, {{RegisterClipboardFormatW(c.mark), c.data.empty() ? std::string(1, '\0') : c.data}});
        if (c.repaired) {
            EXPECT_TRUE(WaitFor([] { return fixture::ReadText() == kRight; }, 20));
        } else {
            WaitFor([] { return false; }, 4);
            EXPECT_EQ(fixture::ReadText(), kMisread);
            EXPECT_EQ(fixture::Owner(), fixture::FixtureWindow());
        }
    }
}

}  // namespace

int ReadEveryCopy(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i], argv[i] + strlen(argv[i])) != kReadEveryCopy) continue;
        Rewriter reader(Rewriter::Reads);
        Sleep(INFINITE);
    }
    return -1;
}
