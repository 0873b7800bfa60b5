// The built cpfix, run as a user runs it: files in a folder of their own,
// standard input from a file or a pipe, exit statuses.
// Argument: the program.
#include "run_program.h"

#include "engine/auto_repair.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pty.h>

#include <csignal>
#include <thread>

namespace {

namespace fs = std::filesystem;
using run::ReadFile;
using run::Result;
using run::WriteFile;
using testing::HasSubstr;

// The program's absolute path, set by main before the tests run.
std::string cpfix;

// Runs the program once with input as its standard input and gathers status, output and error
// text. Tests that need a live pipe, a reader that leaves or a terminal call run::Start
// themselves.
Result Cpfix(const std::vector<std::string>& arguments, const std::string& input = "")
{
    return run::Run(cpfix, arguments, input);
}

// Mixed lines as files hold them: most right, some misread in several
// ways, a BOM, CRLF, an empty line, a short one and no newline at the end.
const std::string kMixed =
    "\xEF\xBB\xBF"
    "Plain ASCII line, id=42\n"
    "Привет, как дела у тебя сегодня?\n"
    "Ça va très bien, merci beaucoup.\n"
    "Р”РѕР±СЂС‹Р№ РІРµС‡РµСЂ, РґРѕСЂРѕРіРёРµ РґСЂСѓР·СЊСЏ\n"       // UTF-8 read as 1251
    "Ñúåøü æå åù¸ ýòèõ ìÿãêèõ ôðàíöóçñêèõ áóëîê\n"  // 1251 read as Latin-1
    "\n"
    "Der BÃ¤cker Ã¶ffnet frÃ¼h am Morgen\r\n"       // UTF-8 read as 1252, CRLF
    "Ærø\n"                                          // short, and right
    "Ελληνικά κείμενα για δοκιμή\r\n"
    "Ã‡a coÃ»te trÃ¨s cher, hÃ©las";                // no newline at the end
const std::string kMixedRepaired =
    "\xEF\xBB\xBF"
    "Plain ASCII line, id=42\n"
    "Привет, как дела у тебя сегодня?\n"
    "Ça va très bien, merci beaucoup.\n"
    "Добрый вечер, дорогие друзья\n"
    "Съешь же ещё этих мягких французских булок\n"
    "\n"
    "Der Bäcker öffnet früh am Morgen\r\n"
    "Ærø\n"
    "Ελληνικά κείμενα για δοκιμή\r\n"
    "Ça coûte très cher, hélas";
const std::string kMixedExplained =
    "mixed.txt:4: UTF-8 read as Windows-1251\n"
    "mixed.txt:5: Windows-1251 read as Latin-1\n"
    "mixed.txt:7: UTF-8 read as Latin-1\n"
    "mixed.txt:10: UTF-8 read as Windows-1252\n";

// Two lines, where kMisread is one: the expected line numbers count on that, so kRight + kMisread
// has its misread line at 3.
const std::string kRight = "Привет, как дела у тебя сегодня?\nPlain line\n";
// Д is D0 94 in UTF-8, and Windows-1251 shows those bytes as Р and ”, so each Cyrillic letter has
// become two characters.
const std::string kMisread = "Р”РѕР±СЂС‹Р№ РІРµС‡РµСЂ, РґРѕСЂРѕРіРёРµ РґСЂСѓР·СЊСЏ\n";
const std::string kMisreadRepaired = "Добрый вечер, дорогие друзья\n";
const std::string kNotUtf8 = "caf\xE9 au lait\n" + kMisread;  // Latin-1, not UTF-8

// GoogleTest makes a new fixture for each test, so what Others finds was left by that test alone.
class Cli : public testing::Test {
protected:
    run::TempDir dir;
    // Returns the full path, so that a call can stand right in an argument list.
    std::string Put(const std::string& name, const std::string& bytes)
    {
        WriteFile(dir / name, bytes);
        return (dir / name).string();
    }
    // What the folder holds besides the named files (a temporary file left).
    std::vector<std::string> Others(std::initializer_list<std::string> named)
    {
        std::vector<std::string> others;
        // Entries come in no fixed order, so callers ask only whether the result is empty.
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (std::find(named.begin(), named.end(), entry.path().filename()) == named.end())
                others.push_back(entry.path().filename());
        return others;
    }
};

TEST_F(Cli, RepairsTheMisreadLinesOfStandardInputAndPassesTheRestByteForByte)
{
    const Result result = Cpfix({}, kMixed);
    // Repairs alone are no trouble: outside --check the status stays 0, and without --explain
    // nothing is said of them.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kMixedRepaired);
    EXPECT_EQ(result.err, "");
}

TEST_F(Cli, FilesGiveWhatStandardInputGivesAndFollowEachOther)
{
    const std::string mixed = Put("mixed.txt", kMixed), misread = Put("misread.txt", kMisread);
    const Result result = Cpfix({mixed, "-", misread}, kRight);
    EXPECT_EQ(result.status, 0) << result.err;
    // kMixedRepaired has no newline at its end, so "hélas" and "Привет" meet on one line here:
    // nothing is put between the inputs, and "-" keeps its place among the files.
    EXPECT_EQ(result.out, kMixedRepaired + kRight + kMisreadRepaired);
}

TEST_F(Cli, ReadsAPipe)
{
    run::Pipe input, output;
    run::TempDir errors;
    run::Fd err(open((errors / "err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    const int pid = run::Start(cpfix, {}, input.read.Get(), output.write.Get(), err.Get());
    // The parent gives up the ends the program uses. While it held output.write, the read loop
    // below would never meet the end of the output.
    input.read = run::Fd(), output.write = run::Fd();
    // Written a piece at a time, cut inside a line and inside a character.
    std::thread writer([&] {
        for (size_t at = 0; at < kMixed.size(); at += 7) {
            const std::string piece = kMixed.substr(at, 7);
            ASSERT_EQ(write(input.write.Get(), piece.data(), piece.size()), ssize_t(piece.size()));
        }
        // The program sees the end of its input only once this write end is gone.
        input.write = run::Fd();
    });
    std::string out;
    char buffer[4096];
    for (ssize_t got; (got = read(output.read.Get(), buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(got));
    writer.join();
    EXPECT_EQ(run::Wait(pid).status, 0) << ReadFile(errors / "err");
    EXPECT_EQ(out, kMixedRepaired);
}

TEST_F(Cli, ExplainsEachRepairedLineOnStandardErrorOrAsATsvReport)
{
    const std::string mixed = Put("mixed.txt", kMixed);
    // Messages name a file as the command line does, so a relative name keeps the folder's path
    // out of the expected text.
    fs::current_path(dir.Path());
    const Result explained = Cpfix({"--explain", "mixed.txt"});
    EXPECT_EQ(explained.out, kMixedRepaired);
    EXPECT_EQ(explained.err, kMixedExplained);

    const Result reported = Cpfix({"--report", "report.tsv", "mixed.txt"});
    EXPECT_EQ(reported.out, kMixedRepaired);
    EXPECT_EQ(reported.err, "");
    EXPECT_EQ(ReadFile(dir / "report.tsv"),
              "file\tline\tmisreading\tlost\n"
              "mixed.txt\t4\tUTF-8 read as Windows-1251\t0\n"
              "mixed.txt\t5\tWindows-1251 read as Latin-1\t0\n"
              "mixed.txt\t7\tUTF-8 read as Latin-1\t0\n"
              "mixed.txt\t10\tUTF-8 read as Windows-1252\t0\n");
}

TEST_F(Cli, ExplainsHowManyCharactersALineLost)
{
    // UTF-8 read as 1252 with its undefined bytes dropped: снова's с, and
    // both с of the other line, which their words cannot tell from я.
    const std::string lost =
        "Ð¡ÐµÑ€Ð²ÐµÑ€ Ð½Ðµ Ð¾Ñ‚Ð²ÐµÑ‡Ð°ÐµÑ‚, Ð¿Ð¾Ð¿Ñ€Ð¾Ð±ÑƒÐ¹Ñ‚Ðµ ÑÐ½Ð¾Ð²Ð°\n"
        "Ð\u00ADÑ‚Ð¾ ÑÐ¾Ð¾Ð±Ñ‰ÐµÐ½Ð¸Ðµ Ð±Ñ‹Ð»Ð¾ Ð¾Ñ‚Ð¿Ñ€Ð°Ð²Ð»ÐµÐ½Ð¾ Ñ Ñ‚ÐµÐ»ÐµÑ„Ð¾Ð½Ð°\n";
    const Result result = Cpfix({"--explain"}, lost);
    EXPECT_EQ(result.out, "Сервер не отвечает, попробуйте \uFFFDнова\nЭто \uFFFDообщение было отправлено \uFFFD телефона\n");
    EXPECT_EQ(result.err,
              "standard input:1: UTF-8 read as Windows-1252 (1 character lost)\n"
              "standard input:2: UTF-8 read as Windows-1252 (2 characters lost)\n");
}

TEST_F(Cli, CheckChangesNothingAndSaysByItsStatusWhetherSomeLineWouldBeRepaired)
{
    struct Case {
        std::string input;
        int status;
        const char* says;
    };
    // Status 0 means nothing to repair, 1 that some line would be, 2 trouble. kNotUtf8 has an
    // invalid line and a misread one, and the 2 wins. An empty "says" matches whatever is on
    // standard error.
    const Case cases[] = {
        {kRight, 0, ""},
        {"", 0, ""},
        {kRight + kMisread, 1, "line 3 would be repaired (UTF-8 read as Windows-1251)"},
        {kMixed, 1, "line 4 would be repaired"},
        {kNotUtf8, 2, "line 1 not valid UTF-8"},
    };
    for (const Case& c : cases) {
        const std::string file = Put("checked.txt", c.input);
        const Result result = Cpfix({"--check", file});
        EXPECT_EQ(result.status, c.status) << c.input;
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, HasSubstr(c.says));
        EXPECT_EQ(ReadFile(file), c.input);
    }
    // Several files: each that would change is named; trouble outweighs.
    const Result several = Cpfix({"--check", Put("a", kMisread), Put("b", kRight), Put("c", kMisread)});
    EXPECT_EQ(several.status, 1);
    EXPECT_THAT(several.err, HasSubstr("/a: line 1"));
    EXPECT_THAT(several.err, HasSubstr("/c: line 1"));
    EXPECT_EQ(Cpfix({"--check", Put("d", kMisread), Put("e", kNotUtf8)}).status, 2);
}

// Lines are read ahead some thousands at a time and judged on several
// threads: what comes out, and what is told of it, is what one gives.
TEST_F(Cli, SeveralThreadsGiveWhatOneGivesOverManyLines)
{
    const std::string mixed = kMixed.substr(3) + "\n";  // ten lines, without the BOM
    std::string lines;
    // Copy 500 starts after 500 × 10 lines, so the line that is not UTF-8 is 5001. It shifts the
    // rest by one, and the last line of the last copy is 6001.
    for (int i = 0; i < 600; ++i) lines += (i == 500 ? "caf\xE9\n" : "") + mixed;
    const std::string file = Put("many.txt", lines);
    // The runs also cover three spellings of the option: "-j 1", "--jobs=3" and "-j2".
    const Result one = Cpfix({"-j", "1", "--explain", file});
    const Result several = Cpfix({"--jobs=3", "--explain", file});
    EXPECT_EQ(Cpfix({"-j2", "--explain", file}).out, one.out);
    EXPECT_EQ(one.status, 2);
    EXPECT_EQ(several.status, one.status);
    EXPECT_EQ(several.out, one.out);
    EXPECT_EQ(several.err, one.err);
    EXPECT_THAT(one.err, HasSubstr("many.txt:6001: UTF-8 read as Windows-1252\n"));
    EXPECT_THAT(one.err, HasSubstr("many.txt: line 5001 not valid UTF-8"));

    // Beyond the first lines read ahead: the first repair and the line
    // that is not UTF-8 are still the ones named.
    std::string right;
    // 2500 × 2 gives 5000 right lines, so the first misread one is 5001 in both files below, and
    // the invalid one in latin1.txt is 5002.
    for (int i = 0; i < 2500; ++i) right += kRight;
    const Result check = Cpfix({"--check", "-j", "3", Put("late.txt", right + kMisread + kMisread)});
    EXPECT_EQ(check.status, 1);
    EXPECT_THAT(check.err, HasSubstr("late.txt: line 5001 would be repaired (UTF-8 read as Windows-1251)"));
    const std::string latin1 = Put("latin1.txt", right + kMisread + kNotUtf8);
    const Result rewrite = Cpfix({"-i", "-j", "3", latin1});
    EXPECT_EQ(rewrite.status, 2);
    EXPECT_THAT(rewrite.err, HasSubstr("latin1.txt: line 5002 is not valid UTF-8; left unchanged"));
    EXPECT_EQ(ReadFile(latin1), right + kMisread + kNotUtf8);
}

TEST_F(Cli, InPlaceRewritesOnlyTheFilesThatChangeKeepingTheirPermissions)
{
    const std::string mixed = Put("mixed.txt", kMixed), right = Put("right.txt", kRight);
    // chmod is not subject to the umask, so the mode to be kept is exactly this one.
    chmod(mixed.c_str(), 0640);
    struct stat before {};
    stat(right.c_str(), &before);

    const Result result = Cpfix({"-i", mixed, right});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(mixed), kMixedRepaired);
    struct stat after {};
    stat(mixed.c_str(), &after);
    // The mask drops the file type, which st_mode holds beside the permission bits.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // A file with nothing to repair is not written at all.
    stat(right.c_str(), &after);
    // The same inode shows that no new file took its place, the same modification time that it was
    // not written where it is.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_THAT(Others({"mixed.txt", "right.txt"}), testing::IsEmpty());
}

TEST_F(Cli, InPlaceWithABackupKeepsTheOriginal)
{
    const std::string mixed = Put("mixed.txt", kMixed);
    const Result result = Cpfix({"--in-place", "--backup", ".orig", mixed});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(mixed), kMixedRepaired);
    // The suffix is added to the whole name, extension included, and the copy holds the bytes from
    // before the repair.
    EXPECT_EQ(ReadFile(mixed + ".orig"), kMixed);
    EXPECT_THAT(Others({"mixed.txt", "mixed.txt.orig"}), testing::IsEmpty());
}

TEST_F(Cli, InPlaceFollowsALinkToTheFileItNames)
{
    const std::string mixed = Put("mixed.txt", kMixed);
    // A relative target is looked up from the link's own folder, not from the current directory.
    fs::create_symlink("mixed.txt", dir / "link.txt");
    EXPECT_EQ(Cpfix({"-i", (dir / "link.txt").string()}).status, 0);
    // Renaming a new file over the link's own name would leave a plain file there; the link must
    // stay and its target change.
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(ReadFile(mixed), kMixedRepaired);
}

TEST_F(Cli, AFileThatIsNotUtf8IsNamedAndLeftUntouchedAndTheOthersAreDone)
{
    const std::string first = Put("first.txt", kMisread), latin1 = Put("latin1.txt", kNotUtf8),
                      last = Put("last.txt", kMisread);
    // The bad file stands in the middle, so its neighbours show that work goes on both before and
    // after it, though the status is 2.
    const Result result = Cpfix({"-i", first, latin1, last});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("latin1.txt: line 1 is not valid UTF-8; left unchanged"));
    EXPECT_EQ(ReadFile(latin1), kNotUtf8);
    EXPECT_EQ(ReadFile(first), kMisreadRepaired);
    EXPECT_EQ(ReadFile(last), kMisreadRepaired);
    EXPECT_THAT(Others({"first.txt", "latin1.txt", "last.txt"}), testing::IsEmpty());

    // Written out, its lines pass through as they are; the status says so.
    const Result written = Cpfix({latin1}, "");
    EXPECT_EQ(written.status, 2);
    EXPECT_EQ(written.out, "caf\xE9 au lait\n" + kMisreadRepaired);
    EXPECT_THAT(written.err, HasSubstr("latin1.txt: line 1 not valid UTF-8, passed through as it is"));
    // And so from standard input.
    const Result piped = Cpfix({}, kNotUtf8 + "\xFF\n");
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.out, "caf\xE9 au lait\n" + kMisreadRepaired + "\xFF\n");
    EXPECT_THAT(piped.err, HasSubstr("standard input: line 1 (and 1 more) not valid UTF-8"));
}

TEST_F(Cli, AReadOnlyFileIsNamedAndLeftUntouchedAndTheOthersAreDone)
{
    const std::string locked = Put("locked.txt", kMisread), open = Put("open.txt", kMisread);
    // Replacing a file by renaming asks for write permission on the folder alone, so the file's
    // own mode has to be heeded separately. Contents and mode are both compared below.
    chmod(locked.c_str(), 0444);
    const Result result = Cpfix({"-i", locked, open, (dir / "missing.txt").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("locked.txt: is read-only; left unchanged"));
    EXPECT_THAT(result.err, HasSubstr("missing.txt: No such file or directory"));
    EXPECT_EQ(ReadFile(locked), kMisread);
    struct stat about {};
    stat(locked.c_str(), &about);
    EXPECT_EQ(about.st_mode & 07777, 0444u);
    EXPECT_EQ(ReadFile(open), kMisreadRepaired);
}

TEST_F(Cli, AReaderThatGoesAwayEndsItQuietlyByTheSignalAsOtherFilters)
{
    std::string big;
    while (big.size() < (size_t(8) << 20)) big += "Plain ASCII line, id=42\n";
    // Eight MiB is far more than a pipe holds, so the program still has output to write when its
    // reader leaves after at most 64 bytes.
    const std::string file = Put("big.txt", big);
    run::Pipe output;
    run::TempDir errors;
    run::Fd err(open((errors / "err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    run::Fd in(open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int pid = run::Start(cpfix, {file}, in.Get(), output.write.Get(), err.Get());
    // With the parent's copy kept open, the read below would wait for ever if the program ended
    // without writing.
    output.write = run::Fd();
    char first[64];
    ASSERT_GT(read(output.read.Get(), first, sizeof first), 0);
    output.read = run::Fd();  // as `head` does
    const Result result = run::Wait(pid);
    // The program must die by the signal itself, not exit with a status of its own, and say
    // nothing on standard error.
    EXPECT_EQ(result.signal, SIGPIPE) << "status " << result.status;
    EXPECT_EQ(ReadFile(errors / "err"), "");
}

TEST_F(Cli, AnExplanationCutOffLeavesTheFileBeingRewrittenAsItWas)
{
    const std::string big = kRight + kMisread + kRight;
    const std::string file = Put("big.txt", big);
    run::Pipe errors;
    run::Fd in(open("/dev/null", O_RDONLY | O_CLOEXEC)), out(open("/dev/null", O_WRONLY | O_CLOEXEC));
    const int pid = run::Start(cpfix, {"-i", "--explain", file}, in.Get(), out.Get(), errors.write.Get());
    errors.write = run::Fd();
    // Once no read end is left, writing the explanation raises SIGPIPE in the middle of the
    // rewriting.
    errors.read = run::Fd();  // nobody reads the explanation
    const Result result = run::Wait(pid);
    EXPECT_EQ(result.signal, SIGPIPE) << "status " << result.status;
    EXPECT_TRUE(ReadFile(file) == big) << "partly rewritten";
    // The end by a signal must not leave a temporary file behind either.
    EXPECT_THAT(Others({"big.txt"}), testing::IsEmpty());
}

TEST_F(Cli, ALineLongerThanTheBoundPassesThroughUnjudgedAndTheNextOnesAreStillRepaired)
{
    std::string huge;
    while (huge.size() < (size_t(3) << 20)) huge += kMisread.substr(0, kMisread.size() - 1) + " ";
    const std::string input = kMisread + huge + "\r\n" + kMisread + huge;
    const Result result = Cpfix({"--explain"}, input);
    // A line too long to judge is no trouble for the status, unlike one that is not UTF-8.
    EXPECT_EQ(result.status, 0);
    // Compared inside EXPECT_TRUE, so that a failure does not print megabytes of text.
    EXPECT_TRUE(result.out == kMisreadRepaired + huge + "\r\n" + kMisreadRepaired + huge) << "not passed through";
    EXPECT_EQ(result.err,
              "standard input:1: UTF-8 read as Windows-1251\n"
              "standard input:3: UTF-8 read as Windows-1251\n"
              "cpfix: standard input: line 2 (and 1 more) longer than 1 MiB, passed through unjudged\n");
}

// Work that lasts more than a second, whatever the machine's speed: lines
// that come slowly through a pipe.
std::string StandardErrorOfSlowWork(bool onATerminal)
{
    run::Pipe input;
    int terminal = -1, side = -1;
    // The program gets one side of the terminal as its standard error, and the test reads what it
    // shows at the other.
    if (onATerminal && openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0) return "(no terminal)";
    run::Fd master(terminal), slave(side);
    run::TempDir dir;
    run::Fd file(open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    run::Fd out(open("/dev/null", O_WRONLY | O_CLOEXEC));
    const int pid = run::Start(cpfix, {}, input.read.Get(), out.Get(), onATerminal ? slave.Get() : file.Get());
    // While the parent held its copy of the program's side, reading the terminal would not end
    // when the program does.
    input.read = run::Fd(), slave = run::Fd();
    std::string err;
    std::thread reader([&] {
        char buffer[4096];
        // Without a terminal the descriptor is -1 and the loop ends at once; with one, the read
        // fails after the program's side is closed, which ends it too.
        for (ssize_t got; master.Get() >= 0 && (got = read(master.Get(), buffer, sizeof buffer)) > 0;)
            err.append(buffer, size_t(got));
    });
    std::string lines;
    for (int i = 0; i < 2000; ++i) lines += "Plain ASCII line, id=" + std::to_string(i) + "\n";
    // One line goes first and the rest 1.5 seconds later, so the work is begun and then has to
    // wait.
    EXPECT_GT(write(input.write.Get(), kMisread.data(), kMisread.size()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(write(input.write.Get(), lines.data(), lines.size()), ssize_t(lines.size()));
    input.write = run::Fd();
    EXPECT_EQ(run::Wait(pid).status, 0);
    // The thread appends to err, so it must be over before err is returned.
    reader.join();
    return onATerminal ? err : ReadFile(dir / "err");
}

TEST_F(Cli, AProgressBarShowsOnATerminalForLongWorkAndIsTakenAwayAtTheEnd)
{
    const std::string terminal = StandardErrorOfSlowWork(true);
    // The whole input is about 51,000 bytes, less than 0.05 MiB, so the figure shown is 0.0.
    EXPECT_THAT(terminal, HasSubstr("\rcpfix: 0.0 MiB done"));
    // A carriage return, 80 blanks and another return wipe the bar and put the cursor back at the
    // start of the line.
    EXPECT_THAT(terminal, testing::EndsWith("\r" + std::string(80, ' ') + "\r"));
    EXPECT_EQ(StandardErrorOfSlowWork(false), "");
}

TEST_F(Cli, TheToldCodePageRepairsEveryLineAsTheTrayProgramsF12)
{
    // ï is byte EF in Latin-1, and EF is п in Windows-1251. Ж is not in Latin-1 at all, so its
    // line cannot be turned back into such bytes and stays.
    const std::string input = "ascii\n"
                              "ïðèâåò ìèð\n"
                              "Ж stays: genuine Unicode\n"
                              "ascii\n";
    const Result result = Cpfix({"--code-page", "1251", "--explain"}, input);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "ascii\nпривет мир\nЖ stays: genuine Unicode\nascii\n");
    EXPECT_EQ(result.err, "standard input:2: Windows-1251 read as Latin-1\n");

    // A line that is no UTF-8 is kept, not emptied.
    const Result utf8 = Cpfix({"--code-page=65001"}, "Ã©tÃ©\nÃ© é\n");  // é alone is no UTF-8
    EXPECT_EQ(utf8.status, 0);
    EXPECT_EQ(utf8.out, "été\nÃ© é\n");
    EXPECT_THAT(utf8.err, HasSubstr("line 2 not text in code page 65001, passed through as it is"));
}

TEST_F(Cli, AWrongCommandLineIsToldAndDoesNothing)
{
    const std::string file = Put("f.txt", kMisread);
    // In turn: an unknown and a non-numeric code page, a missing value, --check with -i, --backup
    // without -i, -i with no file and with standard input, an unknown option, an empty suffix, a
    // value where none is taken, and job counts that are zero or no number.
    const std::vector<std::string> wrong[] = {
        {"--code-page", "99999", file}, {"--code-page", "cyrillic", file}, {"--code-page"},
        {"--check", "-i", file},         {"--backup", ".b", file},         {"-i"},
        {"-i", "-"},                     {"--bogus", file},                 {"-i", "--backup=", file},
        {"--explain=yes", file},         {"-j", "0", file},                {"--jobs", "all", file},
        {"-j0", file},
    };
    for (const auto& arguments : wrong) {
        // Standard input holds a line to repair, so a program that went on despite the error would
        // show it in its output.
        const Result result = Cpfix(arguments, kMisread);
        EXPECT_EQ(result.status, 2) << testing::PrintToString(arguments);
        EXPECT_THAT(result.err, testing::StartsWith("cpfix: ")) << testing::PrintToString(arguments);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(ReadFile(file), kMisread);
    }
    EXPECT_THAT(Cpfix({"--code-page", "99999"}).err, HasSubstr("there is no code page 99999"));
}

TEST_F(Cli, HelpAndVersion)
{
    const Result help = Cpfix({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("Usage: cpfix"));
    EXPECT_THAT(help.out, HasSubstr("Exit status"));
    // The same bound stands in the message for overlong lines, so a change of it touches both
    // tests.
    EXPECT_THAT(help.out, HasSubstr("longer than 1 MiB"));
    const Result version = Cpfix({"-V"});
    EXPECT_EQ(version.status, 0);
    // The pattern has to match the whole output, so nothing may stand beside this one line.
    EXPECT_THAT(version.out, testing::MatchesRegex("cpfix [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

// cpfix passes a line of ASCII alone through without asking the engine:
// the automatic repair never changes one (a repair needs a character a
// misreading could have made, and ASCII is no misreading's), also where a
// code page would read ASCII as something else (UTF-7, UTF-16).
TEST(AsciiAlone, IsNeverRepairedByTheEngine)
{
    // In the third, each letter lost its top bit: п is EF in Windows-1251, and 6F is o.
    const std::u16string lines[] = {
        u"+BD8EQAQ4BDIENQRC-",  // привет in UTF-7
        u"+AOkA6QDp- +AOk-t+AOk-",
        u"ophber",  // привет in 1251 less the high bit of each byte
        u"hello world, this is plain text",
        u"a\tb\tc;1;2;3",
        u"~!@#$%^&*()_+{}|:<>?",
        u"\x1b[31mred\x1b[0m",
        std::u16string(2000, u'a'),
    };
    // Verdicts other than Repaired are all accepted. Narrowing each unit to a char for the message
    // loses nothing, as the lines are ASCII.
    for (const std::u16string& line : lines)
        EXPECT_NE(RepairAutomatically(line).verdict, Verdict::Repaired) << std::string(line.begin(), line.end());
}

}  // namespace

int main(int argc, char** argv)
{
    // GoogleTest takes its own flags out of argv first, which leaves the program's path as
    // argv[1].
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: cli_test <cpfix>\n");
        return 2;
    }
    // A relative path would no longer lead to the program once a test has changed the current
    // directory.
    cpfix = fs::absolute(argv[1]).string();
    return RUN_ALL_TESTS();
}
