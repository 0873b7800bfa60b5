/*
 * Writes messages, explanations and the progress bar to standard error, and a row for each
 * repaired line to the report if there is one. Both go through buffering writers: Say flushes at
 * once, while repairs may wait until Flush or Finish. The bar stays on the terminal's current
 * line, so Say and Finish wipe it before anything else is written there.
 */
#include "telling.h"

#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuietWork = std::chrono::seconds(1);  // work this short shows no bar
constexpr auto kRedraw = std::chrono::milliseconds(200);
constexpr int kBarWidth = 30;

// A file name as a TSV field: its tabs and line breaks escaped.
std::string Field(const std::string& text)
{
    // The backslash is escaped too, so that a tab in a name and a backslash followed by t stay
    // distinct in the report.
    std::string field;
    for (char c : text) {
        if (c == '\t') field += "\\t";
        else if (c == '\n') field += "\\n";
        else if (c == '\r') field += "\\r";
        else if (c == '\\') field += "\\\\";
        else field += c;
    }
    return field;
}

std::string Mebibytes(uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

}  // namespace

// progressShown_ is worked out from toTerminal_, which therefore has to stay declared before it in
// the class.
Telling::Telling(os::File& standardError, os::File* report, bool explain, std::optional<uint64_t> total)
    : error_(standardError), explain_(explain), toTerminal_(standardError.IsTerminal()),
      progressShown_(!explain && toTerminal_),
      total_(total), start_(Clock::now())
{
    if (!report) return;
    report_.emplace(*report);
    report_->Put("file\tline\tmisreading\tlost\n");
}

void Telling::Say(const std::string& message)
{
    ClearProgress();
    error_.Put("cpfix: " + message + "\n");
    error_.Flush();
}

void Telling::Repaired(const std::string& name, uint64_t line, const std::string& misreading, size_t lost)
{
    const std::string number = std::to_string(line);
    if (explain_) {
        std::string text = name + ":" + number + ": " + misreading;
        if (lost > 0) text += " (" + std::to_string(lost) + (lost == 1 ? " character lost)" : " characters lost)");
        error_.Put(text + "\n");
        if (toTerminal_) error_.Flush();
    }
    if (report_)
        report_->Put(Field(name) + "\t" + number + "\t" + misreading + "\t" + std::to_string(lost) + "\n");
}

void Telling::DrawProgress(uint64_t bytes)
{
    const Clock::time_point now = Clock::now();
    if (now - start_ < kQuietWork || now - lastDrawn_ < kRedraw) return;
    lastDrawn_ = now;
    std::string bar = "\rcpfix: ";
    if (total_ && *total_ > 0) {
        // Held to the total, since an input may grow while it is read, and the dots' count would
        // then fall below zero. With 3 of 4 MiB done, the bar has 22 signs, 8 dots and 75 %.
        const uint64_t done = std::min(bytes, *total_);
        const int filled = static_cast<int>(done * kBarWidth / *total_);
        bar += '[';
        bar.append(filled, '#').append(kBarWidth - filled, '.');
        bar += "] " + std::to_string(done * 100 / *total_) + " %  " + Mebibytes(done) + " of " + Mebibytes(*total_);
    } else {
        bar += Mebibytes(bytes) + " done";
    }
    // The return at the bar's start only moves back over the old text, so these spaces cover what
    // a longer one left.
    error_.Put(bar + "   ");
    error_.Flush();
    barDrawn_ = true;
}

void Telling::ClearProgress()
{
    if (!barDrawn_) return;
    // Not flushed here: both callers flush after it.
    error_.Put("\r" + std::string(80, ' ') + "\r");
    barDrawn_ = false;
}

void Telling::Flush()
{
    error_.Flush();
    if (report_) report_->Flush();
}

void Telling::Finish()
{
    ClearProgress();
    Flush();
}
