#pragma once
// The few things cpfix asks of the operating system, behind one seam: open
// files and the standard streams, and the temporary file that replaces a
// file rewritten in place. POSIX in os_file_posix.cpp, Windows in
// os_file_windows.cpp. Failures throw Error("<name>: <reason>").

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace os {

// The reader of our output went away (a pipe closed early): the work stops.
struct BrokenPipe {};

class File {
public:
    enum class Standard { Input, Output, Error };
    static File Open(Standard which);               // not closed by this object
    static File OpenToRead(const std::filesystem::path& path);
    static File Create(const std::filesystem::path& path);  // emptied when it exists

    File(File&& other) noexcept;
    File& operator=(File&&) = delete;
    ~File();

    // Up to `most` bytes; 0 at the end.
    size_t Read(char* into, size_t most);
    // All of it, or BrokenPipe, or Error.
    void Write(const char* data, size_t size);
    void Sync();  // written through to the disk
    bool IsTerminal() const;
    // The size of a regular file, or nothing (a pipe, a terminal).
    std::optional<uint64_t> RegularSize() const;
    const std::string& Name() const { return name_; }

private:
    friend class Replacement;
    File(intptr_t handle, std::string name, bool owned);
    intptr_t handle_;  // a file descriptor, or a Windows HANDLE
    std::string name_;  // for messages, in UTF-8
    bool owned_;
    std::string pending_;  // Windows console only: the start of a character cut off by the last write
};

// A file's name for messages, in UTF-8.
std::string DisplayName(const std::filesystem::path& path);
// A path from a name given on the command line, in UTF-8 (Windows) or as
// bytes (POSIX).
std::filesystem::path PathOf(const std::string& argument);

// Why a file may not be rewritten in place (a directory, marked read-only,
// not ours to write), or nothing when it may.
std::optional<std::string> WhyNotRewritable(const std::filesystem::path& path);

// A new file in the folder of the file it is to replace, removed again
// unless it replaces that file.
class Replacement {
public:
    explicit Replacement(const std::filesystem::path& original);
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement();

    File& Output() { return *file_; }
    // Written through, given the original's permissions, and renamed over
    // it; the original is first renamed to its name plus backupSuffix when
    // that is not empty.
    void ReplaceOriginal(const std::string& backupSuffix);

private:
    std::filesystem::path original_, path_;
    std::optional<File> file_;
    bool done_ = false;
};

}  // namespace os
