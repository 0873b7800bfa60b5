/*
 * Runs programs by fork and exec and collects how they ended and what they wrote. Run gives each
 * program a fresh temporary folder with files for its three standard streams, hands the
 * descriptors to Start, lets Wait see the process end, and only then reads the output files.
 * Descriptors opened here are close-on-exec, so the started program does not inherit the originals
 * beside its streams.
 */
#include "run_program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace run {

Fd& Fd::operator=(Fd&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

Fd::~Fd()
{
    if (fd_ >= 0) close(fd_);
}

// Leaves -1 behind, which the destructor and the move assignment take as nothing to close, so one
// owner closes each descriptor.
int Fd::Release() { return std::exchange(fd_, -1); }

Pipe::Pipe()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    read = Fd(fds[0]);
    write = Fd(fds[1]);
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "cpfix-test-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so `pattern` then holds the folder's real
    // name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code error;
    // A test may have left a file read-only; as root or not, the folder goes.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, error))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

int Start(const std::string& program, const std::vector<std::string>& arguments, int in, int out, int err)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The copies dup2 makes are not close-on-exec, so they outlive execv.
        dup2(in, 0), dup2(out, 1), dup2(err, 2);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; 127 is also what shells report for a command not found.
        _exit(127);
    }
    return pid;
}

Result Wait(int pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {}
    Result result;
    // Exit status 3 gives {3, 0}; death by signal 9 gives {-1, 9}.
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

Result Run(const std::string& program, const std::vector<std::string>& arguments, const std::string& input)
{
    TempDir dir;
    WriteFile(dir / "in", input);
    Fd in(open((dir / "in").c_str(), O_RDONLY | O_CLOEXEC));
    Fd out(open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    Fd err(open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    Result result = Wait(Start(program, arguments, in.Get(), out.Get(), err.Get()));
    result.out = ReadFile(dir / "out");
    result.err = ReadFile(dir / "err");
    return result;
}

}  // namespace run
