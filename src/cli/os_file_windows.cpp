/*
 * Does with Windows handles what the rest of the program needs of files: opening, reading,
 * writing, syncing, and replacing a file by way of a temporary one. Text inside the program is
 * UTF-8, so names, system messages and console input and output are converted to and from UTF-16
 * here. Read and Write ask at each call whether the handle is a console, which deals in
 * characters; other handles pass their bytes through unchanged. A Replacement closes its temporary
 * file before moving it over the original, since that file is opened without sharing.
 */
#include "os_file.h"

#include "base/error.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace os {

namespace {

std::string Utf8(std::wstring_view text)
{
    // A UTF-16 unit makes at most three bytes of UTF-8 (a surrogate pair makes four of its two
    // units), so the buffer is large enough, and is then cut to the count returned.
    std::string bytes(text.size() * 3, '\0');
    bytes.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                         bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                                         nullptr)));
    return bytes;
}

// The default reads the last error at the call. Where another Windows call comes between the
// failure and Fail, the code has to be saved first and passed.
[[noreturn]] void Fail(const std::string& name, DWORD error = GetLastError())
{
    wchar_t* message = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function stores the address of a buffer it
    // allocates, hence the cast of a pointer's address; LocalFree gives the buffer back. Where the
    // system has no text for a code, message stays null and the number is shown.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text = message ? message : L"error " + std::to_wstring(error);
    LocalFree(message);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.')) text.pop_back();
    throw Error(name + ": " + Utf8(text));
}

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    // The call succeeds for consoles only, so a stream redirected to a file or pipe gives false.
    return GetConsoleMode(handle, &mode) != 0;
}

// How many of the bytes end in a whole UTF-8 character.
size_t WholeCharacters(std::string_view bytes)
{
    size_t end = bytes.size();
    // Three bytes back are enough, since a character cut short has at most three of its four. For
    // 61 E2 82, the second byte back is E2, which leads three bytes; only two are there, so end
    // becomes 1. With AC after them the character is whole and end stays 4.
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (byte < 0x80) break;
        if (byte >= 0xC0) {
            const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            if (back < length) end = bytes.size() - back;
            break;
        }
    }
    return end;
}

}  // namespace

File::File(intptr_t handle, std::string name, bool owned) : handle_(handle), name_(std::move(name)), owned_(owned) {}

// Zero marks the file moved from, so its destructor closes nothing. The bytes of a character still
// waiting for its end move along.
File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, 0)), name_(std::move(other.name_)), owned_(other.owned_),
      pending_(std::move(other.pending_))
{
}

File::~File()
{
    if (owned_ && handle_ != 0) CloseHandle(Handle(handle_));
}

File File::Open(Standard which)
{
    static const char* const names[] = {"standard input", "standard output", "standard error"};
    static const DWORD ids[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    const int index = static_cast<int>(which);
    return File(reinterpret_cast<intptr_t>(GetStdHandle(ids[index])), names[index], false);
}

File File::OpenToRead(const std::filesystem::path& path)
{
    // FILE_SHARE_DELETE lets the file be renamed while it is open here. Rewrite in run.cpp depends
    // on it: its input is still open when ReplaceOriginal moves the original to its backup name.
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) Fail(DisplayName(path));
    // The File owns the handle from here on, so the throw below closes it.
    File file(reinterpret_cast<intptr_t>(handle), DisplayName(path), true);
    if (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) throw Error(file.name_ + ": is a directory");
    return file;
}

File File::Create(const std::filesystem::path& path)
{
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) Fail(DisplayName(path));
    return File(reinterpret_cast<intptr_t>(handle), DisplayName(path), true);
}

size_t File::Read(char* into, size_t most)
{
    // A console gives characters, not bytes: they are read as UTF-16 and
    // handed on as UTF-8, at most four bytes each.
    if (IsConsole(Handle(handle_))) {
        // With most at 4096, 1024 units are asked for, and they make at most 3072 bytes, so the
        // copy into the caller's buffer fits. A most below 4 leaves room for no unit.
        std::wstring units(most / 4, L'\0');
        DWORD got = 0;
        if (!ReadConsoleW(Handle(handle_), units.data(), static_cast<DWORD>(units.size()), &got, nullptr)) Fail(name_);
        units.resize(got);
        // What follows the Ctrl+Z is dropped. If it comes first, no bytes are returned, which
        // callers take for the end of input.
        if (const size_t end = units.find(L'\x1A'); end != std::wstring::npos) units.resize(end);  // Ctrl+Z ends it
        const std::string bytes = Utf8(units);
        std::copy(bytes.begin(), bytes.end(), into);
        return bytes.size();
    }
    DWORD got = 0;
    // ReadFile counts in a DWORD, so one call asks for at most 1 GiB; a larger request simply gets
    // a shorter read.
    if (!ReadFile(Handle(handle_), into, static_cast<DWORD>(std::min<size_t>(most, 1 << 30)), &got, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_BROKEN_PIPE) return 0;  // the writer closed its end
        Fail(name_, error);
    }
    return got;
}

void File::Write(const char* data, size_t size)
{
    if (IsConsole(Handle(handle_))) {
        // A character may be split between two calls: the C3 of é (C3 A9) is held in pending_
        // until A9 arrives, and only then are both converted and shown.
        pending_.append(data, size);
        const size_t whole = WholeCharacters(pending_);
        // UTF-8 never makes more UTF-16 units than it has bytes, so one unit a byte is room
        // enough.
        std::wstring units(whole, L'\0');
        units.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole),
                                                             units.data(), static_cast<int>(units.size()))));
        pending_.erase(0, whole);
        DWORD put = 0;
        if (!units.empty() && !WriteConsoleW(Handle(handle_), units.data(), static_cast<DWORD>(units.size()), &put, nullptr))
            Fail(name_);
        return;
    }
    while (size > 0) {
        DWORD put = 0;
        if (!WriteFile(Handle(handle_), data, static_cast<DWORD>(std::min<size_t>(size, 1 << 30)), &put, nullptr)) {
            const DWORD error = GetLastError();
            // A pipe whose reader has gone may report either code, so both become BrokenPipe.
            if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA) throw BrokenPipe{};
            Fail(name_, error);
        }
        data += put;
        size -= put;
    }
}

void File::Sync()
{
    if (!FlushFileBuffers(Handle(handle_))) Fail(name_);
}

bool File::IsTerminal() const { return IsConsole(Handle(handle_)); }

std::optional<uint64_t> File::RegularSize() const
{
    LARGE_INTEGER size{};
    // Pipes and consoles are not of the disk type, and have no size to give.
    if (GetFileType(Handle(handle_)) != FILE_TYPE_DISK || !GetFileSizeEx(Handle(handle_), &size)) return std::nullopt;
    return static_cast<uint64_t>(size.QuadPart);
}

std::string DisplayName(const std::filesystem::path& path) { return Utf8(path.wstring()); }

std::filesystem::path PathOf(const std::string& argument)
{
    // The argument's bytes are taken as UTF-8. A path made from the plain std::string would be
    // read in the system's own code page.
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
}

std::optional<std::string> WhyNotRewritable(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return "cannot be found";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "is a directory";
    if (attributes & FILE_ATTRIBUTE_READONLY) return "is read-only";
    return std::nullopt;
}

Replacement::Replacement(const std::filesystem::path& original) : original_(original)
{
    const std::filesystem::path folder = original.parent_path();
    // Counts across all replacements of this process, and the process id keeps apart programs
    // running at once: notes.txt may become .notes.txt.cpfix-4321-1.
    static int made = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = folder / (L"." + original.filename().wstring() + L".cpfix-" + std::to_wstring(GetCurrentProcessId()) +
                          L"-" + std::to_wstring(++made));
        const HANDLE handle =
            CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            file_.emplace(File(reinterpret_cast<intptr_t>(handle), DisplayName(path_), true));
            return;
        }
        // CREATE_NEW refuses a name already taken, and only then is the next number worth trying;
        // any other error would come again.
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    Fail("cannot make a temporary file beside " + DisplayName(original));
}

Replacement::~Replacement()
{
    // Closed first, because a file opened without sharing cannot be deleted while its handle is
    // open.
    file_.reset();
    if (!done_) DeleteFileW(path_.c_str());
}

void Replacement::ReplaceOriginal(const std::string& backupSuffix)
{
    const std::string name = DisplayName(original_);
    const DWORD attributes = GetFileAttributesW(original_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) Fail(name);
    // Syncing needs the handle and moving needs it closed, so the order of these two steps
    // matters.
    file_->Sync();
    file_.reset();
    // Hidden, system, archive: the original's attributes are the new file's.
    SetFileAttributesW(path_.c_str(), attributes & ~FILE_ATTRIBUTE_NORMAL);
    const std::filesystem::path backup = original_.wstring() + PathOf(backupSuffix).wstring();
    if (!backupSuffix.empty() && !MoveFileExW(original_.c_str(), backup.c_str(), MOVEFILE_REPLACE_EXISTING))
        Fail(DisplayName(backup));
    if (!MoveFileExW(path_.c_str(), original_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        // Moving the backup back may change the last error, so the first failure's is kept for the
        // message.
        const DWORD error = GetLastError();
        if (!backupSuffix.empty()) MoveFileExW(backup.c_str(), original_.c_str(), 0);
        Fail(name, error);
    }
    done_ = true;
}

}  // namespace os
