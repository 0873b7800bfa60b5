// cpfix itself, as a user runs it (`cpfix FILE > /dev/null`, on the machine's threads), beside
// reading the same file into memory, in one run: prints
// "ratio cli-<kind>-<size> <cpfix median / read median>" for a clean file
// (ASCII rows and right sentences with accents, Cyrillic and Greek) and a
// file whose every line is misread, at 1 MiB and 256 MiB; then the peak
// memory of cpfix reading 1 GiB from a pipe (its VmHWM): "memory cli-1GiB <MiB>".
// CLI_BENCH_SIZES=1 times 1 MiB alone.
#include "engine/misreading.h"
#include "engine/unicode.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Sentence {
    const char* text;  // UTF-8
    Misreading misread;  // how it is met misread
};

Misreading M(int32_t real, int32_t readAs) { return {readAs, real}; }

// Rows as exports and logs hold them, in several languages.
const Sentence kSentences[] = {
    {"Order shipped to the warehouse in Rotterdam on Monday", M(65001, 1252)},
    {"User logged in from a new device, session renewed", M(65001, 1252)},
    {"The quarterly report is attached; please review it by Friday", M(65001, 1252)},
    {"Invoice 2024-118 paid in full, thank you", M(65001, 1252)},
    {"Le café est fermé le dimanche, mais la pâtisserie reste ouverte.", M(65001, 1252)},
    {"Nous avons reçu votre commande et la préparons déjà.", M(65001, 28591)},
    {"Die Straße vor dem Bahnhof wird nächste Woche gesperrt.", M(65001, 1252)},
    {"Bitte überprüfen Sie Ihre Angaben und bestätigen Sie die Änderung.", M(65001, 1252)},
    {"El niño pidió una canción más antes de dormir.", M(65001, 1252)},
    {"La reunión se aplazó hasta el próximo miércoles.", M(65001, 28591)},
    {"Zamówienie zostało wysłane, dziękujemy za zakupy.", M(1250, 1252)},
    {"Příští týden bude v kanceláři probíhat údržba.", M(65001, 1252)},
    {"Yarın sabah toplantıya katılamayacağım, özür dilerim.", M(1254, 1252)},
    {"Привет, как дела? Давно не виделись, расскажи новости.", M(65001, 1251)},
    {"Заказ оформлен и будет доставлен в течение трёх дней.", M(1251, 28591)},
    {"Пожалуйста, проверьте адрес доставки перед оплатой.", M(65001, 1252)},
    {"Сьогодні в офісі буде збори о третій годині.", M(65001, 1251)},
    {"Η παράδοση θα γίνει την επόμενη εβδομάδα.", M(1253, 1252)},
};

// Numbered rows until `bytes`, misread or not (the clean file's ASCII rows
// are the misread file's too: the misreadings leave ASCII alone).
std::string Rows(size_t bytes, bool misread)
{
    std::string text;
    for (size_t row = 0;; ++row) {
        const Sentence& s = kSentences[row * 7 % std::size(kSentences)];
        std::string line = std::to_string(100000 + row) + ";" + s.text + ";" + std::to_string(row % 97) + ".50";
        if (misread) {
            const std::optional<std::u16string> units = Misread(*DecodeUtf8Strict(line), s.misread);
            line = *EncodeUtf8(*units);
        }
        if (text.size() + line.size() + 1 > bytes) break;
        text += line + "\n";
    }
    text.append(bytes - text.size() - 1, ' ');
    return text + "\n";
}

// The file, made once and kept in the build folder.
fs::path Input(const std::string& name, size_t bytes, bool misread)
{
    const fs::path path = fs::path("cli-bench") / (name + ".txt");
    std::error_code error;
    if (fs::file_size(path, error) == bytes) return path;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << Rows(bytes, misread);
    return path;
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Reading the whole file into memory, as the floor.
double ReadSeconds(const fs::path& path)
{
    const Clock::time_point start = Clock::now();
    const size_t size = fs::file_size(path);
    std::unique_ptr<char[]> bytes(new char[size]);
    const int fd = open(path.c_str(), O_RDONLY);
    for (size_t at = 0; at < size;) {
        const ssize_t got = read(fd, bytes.get() + at, size - at);
        if (got <= 0) break;
        at += static_cast<size_t>(got);
    }
    close(fd);
    volatile char last = bytes[size - 1];
    (void)last;
    return Seconds(start);
}

struct Child {
    double seconds;
    int status;
};

// The most memory a running process has held, from the kernel (VmHWM).
long PeakKiB(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return -1;
}

// cpfix with standard input from `in` and standard output to /dev/null.
Child RunCpfix(const std::vector<std::string>& arguments, int in, const std::function<void(int)>& feed = {})
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(in, 0), dup2(null, 1);
        std::vector<char*> argv{const_cast<char*>(CPFIX)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(CPFIX, argv.data());
        _exit(127);
    }
    if (feed) feed(pid);
    // (Not wait4's peak: it counts what the child held before it became cpfix.)
    int status = 0;
    waitpid(pid, &status, 0);
    return {Seconds(start), status};
}

}  // namespace

int main()
{
    const bool large = !std::getenv("CLI_BENCH_SIZES") || std::string(std::getenv("CLI_BENCH_SIZES")) != "1";
    std::vector<std::string> ratios;
    std::printf("%-22s %12s %12s %10s %12s\n", "case", "cpfix (s)", "read (s)", "ratio", "lines/s");
    for (const size_t mebibytes : {size_t(1), size_t(256)}) {
        if (mebibytes > 1 && !large) continue;
        // Small files are timed several times, the large ones once.
        const int runs = mebibytes > 1 ? 1 : 5;
        for (const bool misread : {false, true}) {
            const std::string name = std::string("cli-") + (misread ? "misread-" : "clean-") + std::to_string(mebibytes) + "MiB";
            const fs::path path = Input(name, mebibytes << 20, misread);
            std::vector<double> cpfix, reads;
            for (int run = 0; run < runs; ++run) {
                reads.push_back(ReadSeconds(path));
                const int in = open("/dev/null", O_RDONLY);
                const Child child = RunCpfix({path.string()}, in);
                close(in);
                cpfix.push_back(child.seconds);
                if (child.status != 0) std::printf("%s: cpfix ended with status %d\n", name.c_str(), child.status);
                reads.push_back(ReadSeconds(path));
            }
            const double ours = Median(cpfix), floor = Median(reads);
            std::ifstream file(path);
            const auto lines = std::count(std::istreambuf_iterator<char>(file), {}, '\n');
            std::printf("%-22s %12.3f %12.5f %10.0f %12.0f\n", name.c_str(), ours, floor, ours / floor, lines / ours);
            char line[128];
            std::snprintf(line, sizeof line, "ratio %s %.0f", name.c_str(), ours / floor);
            ratios.push_back(line);
        }
    }
    std::printf("\n");
    for (const std::string& line : ratios) std::printf("%s\n", line.c_str());

    // 1 GiB through a pipe, in blocks of 16 MiB: 64 KiB each of right and
    // misread rows (the engine's own memory), ASCII rows, and a line of
    // 2 MiB, beyond the bound. Rows through the engine are few, for time's
    // sake: they take memory one at a time whatever their number.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return 1;  // the child keeps only its standard input
    // Made once cpfix has started: what a child holds before it becomes
    // cpfix counts in its peak.
    long peakKiB = -1;
    const Child child = RunCpfix({}, fds[0], [&](int pid) {
        close(fds[0]);
        std::string block = Rows(size_t(64) << 10, false) + Rows(size_t(64) << 10, true);
        for (size_t row = 0; block.size() < (size_t(14) << 20); ++row)
            block += std::to_string(row) + ";Order shipped to the warehouse in Rotterdam on Monday;" + std::to_string(row % 97) + "\n";
        block += std::string(size_t(2) << 20, 'x') + "\n";

        for (size_t written = 0; written < (size_t(1) << 30); written += block.size())
            for (size_t at = 0; at < block.size();) {
                const ssize_t put = write(fds[1], block.data() + at, block.size() - at);
                if (put <= 0) return (void)close(fds[1]);
                at += static_cast<size_t>(put);
            }
        // All but the last MiB or so read: cpfix's own peak, which no
        // later line raises.
        peakKiB = PeakKiB(pid);
        close(fds[1]);
    });
    std::printf("\n1 GiB from a pipe: %.1f s, status %d\nmemory cli-1GiB %.1f MiB\n", child.seconds, child.status,
                peakKiB / 1024.0);
}
