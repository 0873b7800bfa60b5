/*
 * Carries the lines of each input through the judges and on to the output, and makes messages and
 * an exit status of what was found. Run creates one Work for all inputs; Work::Repair fills a
 * batch, has it judged, and passes its lines on in order while a Tally counts the outcomes, which
 * Conclude then reports. In place, Rewrite sends the output to a temporary file that takes the
 * original's place only if some line was repaired and none was invalid UTF-8. Otherwise everything
 * goes to standard output, or nowhere when only checking.
 */
#include "run.h"

#include "base/error.h"
#include "judges.h"
#include "lines.h"
#include "telling.h"

#include <algorithm>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What became of one input's lines. The first of each kind is named.
struct Tally {
    // lines is the number of the line last passed on. Line numbers start at 1, and a first number
    // means something only where its count is above 0.
    uint64_t lines = 0, repaired = 0, firstRepaired = 0;
    uint64_t notUtf8 = 0, firstNotUtf8 = 0;
    uint64_t unreadable = 0, firstUnreadable = 0;
    uint64_t tooLong = 0, firstTooLong = 0;
    std::string firstMisreading;  // of the first line repaired
};

void Count(uint64_t& count, uint64_t& first, uint64_t line)
{
    if (count++ == 0) first = line;
}

std::string Lines(uint64_t count, uint64_t first)
{
    return "line " + std::to_string(first) + (count > 1 ? " (and " + std::to_string(count - 1) + " more)" : "");
}

// One object serves all inputs of a run, so the batch's room and the progress made carry over from
// one to the next. It refers to the options, which must outlive it.
class Work {
public:
    Work(const Options& options, os::File& standardError, os::File* report, std::optional<uint64_t> total)
        : options_(options), judges_(options.codePage, options.jobs),
          telling_(standardError, report, options.explain, total)
    {
    }

    Telling& Teller() { return telling_; }

    // One input's lines through the judges to `out` (none: --check). Stops
    // at a line that is not UTF-8 when `wholeOrNothing` (the file is then
    // left as it is), and at the first repair when checking unexplained.
    Tally Repair(os::File& input, Writer* out, bool wholeOrNothing)
    {
        LineReader reader(input);
        Reading reading;
        Tally tally;
        for (bool goOn = true; goOn && ReadAhead(reader, reading);) {
            // judged_ runs parallel to the batch: its entry i belongs to line i until the next
            // batch is judged.
            judges_.Judge(batch_.Judgeable(), judged_);
            for (size_t i = 0; goOn && i < batch_.Size(); ++i) {
                if (!PassOn(i, input.Name(), tally, out, wholeOrNothing)) return tally;
                telling_.Progress(bytesBefore_, reader.BytesDone());
                // Checking unexplained, the first repair says all.
                goOn = out || tally.repaired == 0 || options_.explain || options_.report;
            }
        }
        bytesBefore_ += reader.BytesDone();
        return tally;
    }

    // What the lines passed on unjudged or unrepaired call for; the exit
    // status they make.
    int Conclude(const std::string& name, const Tally& tally)
    {
        if (tally.tooLong > 0)
            telling_.Say(name + ": " + Lines(tally.tooLong, tally.firstTooLong) +
                         " longer than 1 MiB, passed through unjudged");
        // The code page is read without a check, so a line may be tallied as unreadable only when
        // one was given.
        if (tally.unreadable > 0)
            telling_.Say(name + ": " + Lines(tally.unreadable, tally.firstUnreadable) + " not text in code page " +
                         std::to_string(*options_.codePage) + ", passed through as it is");
        // Invalid UTF-8 outranks a repair: with both in one input, the status is kExitTrouble and
        // the repair that checking found is not mentioned. Lines too long or unreadable are told
        // of but leave the status alone.
        if (tally.notUtf8 > 0) {
            telling_.Say(name + ": " + Lines(tally.notUtf8, tally.firstNotUtf8) + " not valid UTF-8" +
                         (options_.check ? "" : ", passed through as it is"));
            return kExitTrouble;
        }
        if (options_.check && tally.repaired > 0) {
            if (!options_.explain)
                telling_.Say(name + ": line " + std::to_string(tally.firstRepaired) + " would be repaired (" +
                             tally.firstMisreading + ")");
            return kExitWouldRepair;
        }
        return kExitDone;
    }

    int Rewrite(const std::filesystem::path& path)
    {
        const std::string name = os::DisplayName(path);
        if (const std::optional<std::string> why = os::WhyNotRewritable(path)) {
            telling_.Say(name + ": " + *why + "; left unchanged");
            return kExitTrouble;
        }
        os::File input = os::File::OpenToRead(path);
        // On each way out before ReplaceOriginal has succeeded, by return or exception, this
        // object's destructor deletes the temporary file and the original stays as it was.
        os::Replacement replacement(path);
        Writer out(replacement.Output());
        const Tally tally = Repair(input, &out, true);
        if (tally.notUtf8 > 0) {
            telling_.Say(name + ": line " + std::to_string(tally.firstNotUtf8) + " is not valid UTF-8; left unchanged");
            return kExitTrouble;
        }
        // Called for its messages alone; invalid UTF-8 has already been dealt with above.
        Conclude(name, tally);
        if (tally.repaired == 0) return kExitDone;  // nothing to rewrite: the file is not touched
        // ReplaceOriginal closes the temporary file, so the writer's bytes must be in it by then.
        out.Flush();
        // The file is replaced only once what is told of it has been told.
        telling_.Flush();
        replacement.ReplaceOriginal(options_.backupSuffix);
        return kExitDone;
    }

private:
    // Where reading an input stands.
    struct Reading {
        uint64_t lines = 0;  // begun so far
        bool lineStarts = true;
    };

    // The batch filled with the next lines; false once none is left.
    bool ReadAhead(LineReader& reader, Reading& reading)
    {
        batch_.Clear();
        // Full is asked before Next, or a line would be taken from the reader with no room left
        // for it.
        for (Line line; !batch_.Full() && reader.Next(line);) {
            LineBatch::Entry entry;
            entry.whole = line.whole;
            entry.pieceOfLine = !reading.lineStarts;
            if (reading.lineStarts) ++reading.lines;
            entry.number = reading.lines;
            reading.lineStarts = !line.ending.empty();
            entry.byteOrderMark = entry.number == 1 && !entry.pieceOfLine && line.text.starts_with(kByteOrderMark);
            // Taken off so that the judges see the text alone; PassOn writes it back ahead of the
            // line.
            if (entry.byteOrderMark) line.text.remove_prefix(kByteOrderMark.size());
            batch_.Add(line, entry);
        }
        return batch_.Size() > 0;
    }

    // The batch's line i, judged, to `out` and told of; false at a line
    // that is not UTF-8 when `wholeOrNothing`.
    bool PassOn(size_t i, const std::string& name, Tally& tally, Writer* out, bool wholeOrNothing)
    {
        auto put = [&](std::string_view bytes) {
            if (out) out->Put(bytes);
        };
        const LineBatch::Entry& entry = batch_[i];
        const Judged& judged = judged_[i];
        tally.lines = entry.number;
        if (entry.byteOrderMark) put(kByteOrderMark);
        std::string_view text = batch_.Text(i);
        if (!entry.whole) {
            // Counted at its first piece only, so a long line counts once. Its pieces are written
            // as they came, whatever the judges gave for them.
            if (!entry.pieceOfLine) Count(tally.tooLong, tally.firstTooLong, tally.lines);
        } else {
            switch (judged.outcome) {
            case LineFixer::Outcome::Unchanged:
                break;
            case LineFixer::Outcome::Repaired:
                // Must come before Count, which raises repaired from 0.
                if (tally.repaired == 0) tally.firstMisreading = judged.misreading;
                Count(tally.repaired, tally.firstRepaired, tally.lines);
                telling_.Repaired(name, tally.lines, judged.misreading, judged.lost);
                // Only a view: the repaired text stays in judged_, which must not change before it
                // is put below.
                text = judged.text;
                break;
            case LineFixer::Outcome::NotUtf8:
                Count(tally.notUtf8, tally.firstNotUtf8, tally.lines);
                if (wholeOrNothing) return false;
                break;
            case LineFixer::Outcome::Unreadable:
                Count(tally.unreadable, tally.firstUnreadable, tally.lines);
                break;
            }
        }
        put(text);
        put(batch_.Ending(i));
        return true;
    }

    const Options& options_;
    Judges judges_;
    LineBatch batch_;
    std::vector<Judged> judged_;  // of the batch's lines
    Telling telling_;
    // Bytes of the inputs read to their end before this one.
    uint64_t bytesBefore_ = 0;
};

// The bytes of all the files, when every input is one.
std::optional<uint64_t> TotalSize(const std::vector<std::string>& files)
{
    // One input that is standard input or no regular file makes the total unknown, and the
    // progress shown is then a plain count of bytes with no percentage.
    uint64_t total = 0;
    for (const std::string& file : files) {
        std::error_code error;
        const std::filesystem::path path = os::PathOf(file);
        if (file == "-" || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
        total += std::filesystem::file_size(path, error);
    }
    return files.empty() ? std::nullopt : std::optional(total);
}

}  // namespace

int Run(const Options& options, os::File& standardError)
{
    std::optional<os::File> report;
    // Declared before work, which keeps writing to it and so must be destroyed first.
    if (options.report) report.emplace(os::File::Create(os::PathOf(*options.report)));
    Work work(options, standardError, report ? &*report : nullptr, TotalSize(options.files));
    int status = kExitDone;
    // The statuses are ordered by gravity, so the greatest wins: inputs that give 1, 2 and 0 make
    // the run end with 2.
    auto worst = [&](int other) { status = std::max(status, other); };

    if (options.inPlace) {
        for (const std::string& file : options.files) {
            // Caught for each file, so that one which cannot be read or replaced does not keep the
            // rest from being done.
            try {
                worst(work.Rewrite(os::PathOf(file)));
            } catch (const Error& error) {
                work.Teller().Say(error.what());
                worst(kExitTrouble);
            }
        }
    } else {
        os::File standardOutput = os::File::Open(os::File::Standard::Output);
        std::optional<Writer> out;
        if (!options.check) out.emplace(standardOutput);
        const std::vector<std::string> inputs = options.files.empty() ? std::vector<std::string>{"-"} : options.files;
        for (const std::string& file : inputs) {
            try {
                os::File input = file == "-" ? os::File::Open(os::File::Standard::Input)
                                             : os::File::OpenToRead(os::PathOf(file));
                const Tally tally = work.Repair(input, out ? &*out : nullptr, false);
                worst(work.Conclude(input.Name(), tally));
            } catch (const Error& error) {
                if (out) out->Flush();  // what came before the trouble, in its place
                work.Teller().Flush();
                work.Teller().Say(error.what());
                worst(kExitTrouble);
            }
        }
        if (out) out->Flush();
    }
    work.Teller().Finish();
    return status;
}
