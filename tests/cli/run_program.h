#pragma once
// Runs a program as a shell would, with its standard streams on files or
// pipes, for the tests of the built cpfix (POSIX).

#include <filesystem>
#include <string>
#include <vector>

namespace run {

// A file descriptor, closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept;
    ~Fd();
    int Get() const { return fd_; }
    int Release();

private:
    int fd_;
};

struct Pipe {
    Fd read, write;
    Pipe();
};

// A folder of its own, removed with all it holds.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

struct Result {
    int status = -1;  // the exit status, or -1 when a signal ended it
    int signal = 0;   // the signal that ended it
    std::string out, err;
};

// Starts the program with the arguments and the three descriptors as its
// standard streams; its process id.
int Start(const std::string& program, const std::vector<std::string>& arguments, int in, int out, int err);
// Waits for the process: its status and signal (out and err left empty).
Result Wait(int pid);
// Runs the program to its end with `input` as its standard input (a file),
// its outputs gathered.
Result Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& input = "");

}  // namespace run
