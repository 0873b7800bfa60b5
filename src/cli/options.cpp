/*
 * Turns the command line into Options, or throws Error with a message that main prints before it
 * exits with trouble. One pass over the arguments splits each option into a name and perhaps an
 * attached value, then stores it, converting numbers through the helpers above. Only after the
 * whole line is read are the options checked against each other, so their order does not matter to
 * those checks.
 */
#include "options.h"

#include "base/error.h"
#include "judges.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

// The extern declaration in options.h is what lets other sources link to this const array. The
// text repeats values set elsewhere, such as 1 MiB (kLongestLine) and 16 threads
// (kDefaultMostJobs), so a change there needs one here.
const char kHelp[] = R"(Usage: cpfix [OPTION]... [FILE]...
Repair mojibake in UTF-8 text, line by line: text whose characters are the
bytes of one code page read in another (UTF-8 read as Windows-1251:
"РџСЂРёРІРµС‚" becomes "Привет"; Windows-1251 read as Latin-1: "ïðèâåò"
becomes "привет"). Writes FILEs, or standard input when there is none or
FILE is -, to standard output with each misread line repaired.

Each line is judged by itself and repaired only when one repair is clearly
right; every other line passes through byte for byte. Line endings (LF,
CRLF) and a byte-order mark are kept.

  -i, --in-place        rewrite each FILE instead of writing to standard
                        output; a file is replaced only when it was read
                        whole and something changed, and keeps its
                        permissions
      --backup SUFFIX   with -i: keep each rewritten file's original
                        under its name followed by SUFFIX
      --code-page N     repair every line with code page N instead: each
                        character up to U+00FF is taken as a byte, and the
                        bytes read in N (1251, 1252, 65001 for UTF-8, ...);
                        lines with a character beyond U+00FF are left alone
      --check           change nothing: exit with 1 when some line would be
                        repaired, 0 when none would
      --explain         tell on standard error each repaired line:
                        FILE:LINE: the misreading undone
      --report FILE     write the same to FILE, as tab-separated values
                        (file, line, misreading, characters lost)
  -j, --jobs N          judge lines on N threads (by default, as many as
                        the machine runs at once, up to 16); the output is
                        the same whatever N
  -h, --help            show this help and exit
  -V, --version         show the version and exit

Lines longer than 1 MiB are passed through unjudged, and said so on
standard error. A line that is not valid UTF-8 is passed through as it is,
and the file (or standard input) is named with it in an error; with -i such
a file is left untouched. A progress bar shows on standard error when it is
a terminal and the work takes a while.

Exit status:
  0  done (with --check: no line would be repaired)
  1  with --check: some line would be repaired
  2  trouble: a file could not be read or rewritten, held text that is not
     UTF-8, or the command line was wrong (the other files were still done)
When the reader of its output goes away (a pipe closed early), cpfix stops
as the other filters do, by SIGPIPE, and rewrites nothing more.
)";

namespace {

// The whole text as a number from `least` to `most`; nothing otherwise.
template <typename Number>
std::optional<Number> NumberIn(const std::string& text, Number least, Number most)
{
    Number number = 0;
    // from_chars skips no spaces and takes no plus sign. It stops at the first character that does
    // not fit: "12x" gives 12 with end at the x, which the comparison with the text's end turns
    // down. Empty text and a number too large for the type come back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < least || number > most) return std::nullopt;
    return number;
}

// Checks the form and range only. Whether such a code page exists is found out later, when
// LineFixer is built with the number.
int32_t CodePageNumber(const std::string& text)
{
    const std::optional<int32_t> number = NumberIn<int32_t>(text, 0, INT32_MAX);
    if (!number) throw Error("--code-page takes a code-page number, not '" + text + "'");
    return *number;
}

unsigned JobsNumber(const std::string& text)
{
    const std::optional<unsigned> number = NumberIn<unsigned>(text, 1, kMostJobs);
    if (!number) throw Error("--jobs takes a number of threads from 1 to " + std::to_string(kMostJobs) + ", not '" + text + "'");
    return *number;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    // Set before the loop so that -j replaces it. A machine with 32 threads gets 16 here, while -j
    // may ask for up to kMostJobs.
    options.jobs = std::min(MachineThreads(), kDefaultMostJobs);
    // backup records that the option was given at all: the suffix alone could not tell an empty
    // one from none.
    bool optionsOver = false, backup = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" counts as a file, and after "--" so does everything, even a name that begins
        // with a dash.
        if (optionsOver || argument == "-" || !argument.starts_with("-")) {
            options.files.push_back(argument);
            continue;
        }
        // --name=value or --name value
        std::string name = argument;
        // Stays unset unless a value is attached: "--report=x" splits at its first equals sign,
        // and "-j4" gives "-j" and "4". "-j=4" gives "=4", which JobsNumber refuses. "--backup="
        // gives an empty value, which is still a value.
        std::optional<std::string> value;
        if (const size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos)
            name = argument.substr(0, equals), value = argument.substr(equals + 1);
        else if (argument.starts_with("-j") && argument.size() > 2)  // -j4, as make takes it
            name = "-j", value = argument.substr(2);
        // Without an attached value, takes the next argument, whatever it looks like, and moves
        // the loop's own index past it so that it is not read again as a file or an option.
        auto valueOf = [&]() -> std::string {
            if (value) return *value;
            if (i + 1 == arguments.size()) throw Error(name + " needs a value");
            return arguments[++i];
        };
        // Refuses an attached value, so "--check=no" is an error rather than a way to turn the
        // check on.
        auto flag = [&](bool& set) {
            if (value) throw Error(name + " takes no value");
            set = true;
        };
        if (name == "--") optionsOver = true;
        else if (name == "-i" || name == "--in-place") flag(options.inPlace);
        else if (name == "--check") flag(options.check);
        else if (name == "--explain") flag(options.explain);
        else if (name == "-h" || name == "--help") flag(options.help);
        else if (name == "-V" || name == "--version") flag(options.version);
        else if (name == "--backup") options.backupSuffix = valueOf(), backup = true;
        else if (name == "--report") options.report = valueOf();
        else if (name == "--code-page") options.codePage = CodePageNumber(valueOf());
        else if (name == "-j" || name == "--jobs") options.jobs = JobsNumber(valueOf());
        else throw Error("unknown option " + name);
    }
    // Returns before the checks below, so that help shows even beside options that do not go
    // together. An unknown option or a bad value has already thrown in the loop.
    if (options.help || options.version) return options;
    if (options.inPlace && options.check) throw Error("--check and --in-place do not go together");
    if (backup && !options.inPlace) throw Error("--backup goes with --in-place");
    if (backup && options.backupSuffix.empty()) throw Error("--backup needs a suffix to add to the file's name");
    // No files would mean standard input, which has no file to replace; the loop below refuses "-"
    // for the same reason.
    if (options.inPlace && options.files.empty()) throw Error("--in-place needs the files to rewrite");
    for (const std::string& file : options.files)
        if (options.inPlace && file == "-") throw Error("--in-place cannot rewrite standard input");
    return options;
}
