/*
 * Opens, reads, writes and syncs files through POSIX descriptors, and replaces a file by way of a
 * temporary one beside it. Fail turns errno into an Error that carries the file's shown name; a
 * write to a pipe nobody reads throws BrokenPipe instead, so that callers can tell the two apart.
 * A Replacement is first filled through its temporary file, then ReplaceOriginal renames that over
 * the original. If it is destroyed before that has succeeded, the temporary file is removed.
 */
#include "os_file.h"

#include "base/error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace os {

namespace {

// The default is evaluated at the call, so errno must still be the failed call's. A caller that
// makes another system call first has to save it and pass it, as ReplaceOriginal does.
[[noreturn]] void Fail(const std::string& name, int error = errno)
{
    throw Error(name + ": " + std::strerror(error));
}

}  // namespace

File::File(intptr_t handle, std::string name, bool owned) : handle_(handle), name_(std::move(name)), owned_(owned) {}

// The file moved from is left with -1, which the destructor passes over, so a descriptor is closed
// once.
File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), name_(std::move(other.name_)), owned_(other.owned_)
{
}

File::~File()
{
    if (owned_ && handle_ >= 0) close(static_cast<int>(handle_));
}

File File::Open(Standard which)
{
    static const char* const names[] = {"standard input", "standard output", "standard error"};
    // The value serves both as the descriptor and as the index into names, so it must be 0, 1 or 2
    // in that order.
    const int fd = static_cast<int>(which);
    return File(fd, names[fd], false);
}

File File::OpenToRead(const std::filesystem::path& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(DisplayName(path));
    return File(fd, DisplayName(path), true);
}

File File::Create(const std::filesystem::path& path)
{
    // An existing file is emptied as soon as it is opened. A new one gets 0666 less the process's
    // umask.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) Fail(DisplayName(path));
    return File(fd, DisplayName(path), true);
}

size_t File::Read(char* into, size_t most)
{
    // One successful read is enough, and it may give fewer bytes than asked for; 0 means the end.
    // Only a read that a signal interrupted is tried again.
    for (;;) {
        const ssize_t got = read(static_cast<int>(handle_), into, most);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) Fail(name_);
    }
}

void File::Write(const char* data, size_t size)
{
    // The system may take a part: if 4 of 10 bytes are written, data moves on by 4 and the
    // remaining 6 go round again.
    while (size > 0) {
        const ssize_t put = write(static_cast<int>(handle_), data, size);
        if (put < 0 && errno == EINTR) continue;
        // EPIPE is seen only where SIGPIPE is ignored or handled; by default that signal ends the
        // process first.
        if (put < 0 && errno == EPIPE) throw BrokenPipe{};
        if (put < 0) Fail(name_);
        data += put;
        size -= static_cast<size_t>(put);
    }
}

void File::Sync()
{
    if (fsync(static_cast<int>(handle_)) != 0) Fail(name_);
}

bool File::IsTerminal() const { return isatty(static_cast<int>(handle_)) == 1; }

std::optional<uint64_t> File::RegularSize() const
{
    struct stat about {};
    if (fstat(static_cast<int>(handle_), &about) != 0 || !S_ISREG(about.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(about.st_size);
}

std::string DisplayName(const std::filesystem::path& path) { return path.string(); }

std::filesystem::path PathOf(const std::string& argument) { return argument; }

std::optional<std::string> WhyNotRewritable(const std::filesystem::path& path)
{
    struct stat about {};
    // stat follows links, so a link to a regular file passes, in keeping with Replacement, which
    // rewrites the file a link names.
    if (stat(path.c_str(), &about) != 0) return std::strerror(errno);
    if (S_ISDIR(about.st_mode)) return "is a directory";
    if (!S_ISREG(about.st_mode)) return "is not a regular file";
    // Root may write anything: a file its owner marked read-only is still
    // left alone.
    if (!(about.st_mode & S_IWUSR) || access(path.c_str(), W_OK) != 0) return "is read-only";
    return std::nullopt;
}

Replacement::Replacement(const std::filesystem::path& original)
{
    // A link is followed: the file it names is rewritten, the link stays.
    std::error_code error;
    original_ = std::filesystem::is_symlink(original, error) ? std::filesystem::canonical(original) : original;
    // The same folder means the same file system in the ordinary case, and rename cannot move a
    // file to another one.
    const std::filesystem::path folder = original_.parent_path();
    std::string hidden = original_.filename().string();
    hidden.insert(hidden.begin(), '.');
    const std::string pattern = (folder / (hidden + ".cpfix-XXXXXX")).string();
    // mkstemp writes the name it chose over the six X's, so it needs a buffer of its own, ended by
    // a zero: /data/notes.txt gives /data/.notes.txt.cpfix- and six characters.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) Fail("cannot make a temporary file beside " + DisplayName(original_));
    path_ = name.data();
    file_.emplace(File(fd, DisplayName(path_), true));
}

Replacement::~Replacement()
{
    file_.reset();
    if (!done_) unlink(path_.c_str());
}

void Replacement::ReplaceOriginal(const std::string& backupSuffix)
{
    const std::string name = DisplayName(original_);
    struct stat about {};
    if (stat(original_.c_str(), &about) != 0) Fail(name);
    const int fd = static_cast<int>(file_->handle_);
    // The owner can be kept only by root; the group by its members.
    if (about.st_uid != geteuid() || about.st_gid != getegid()) {
        [[maybe_unused]] const int kept = fchown(fd, about.st_uid, about.st_gid);
    }
    // Done after fchown, which may clear the set-user-ID and set-group-ID bits that 07777
    // includes.
    if (fchmod(fd, about.st_mode & 07777) != 0) Fail(name);
    // The bytes are synced before the rename, or a crash could leave the original's name on a file
    // whose contents never reached the disk.
    file_->Sync();
    file_.reset();
    const std::filesystem::path backup = original_.string() + backupSuffix;
    if (!backupSuffix.empty() && rename(original_.c_str(), backup.c_str()) != 0) Fail(DisplayName(backup));
    if (rename(path_.c_str(), original_.c_str()) != 0) {
        // Renaming the backup back may change errno, and the first failure is the one to report.
        const int error = errno;
        if (!backupSuffix.empty()) rename(backup.c_str(), original_.c_str());
        Fail(name, error);
    }
    done_ = true;
}

}  // namespace os
