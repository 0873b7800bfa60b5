#pragma once
// Lines judged side by side, one LineFixer to a thread. A line's repair
// depends on that line alone, so what comes out is what judging them one
// at a time gives, in their order.

#include "line_fixer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What judging a line made of it.
struct Judged {
    LineFixer::Outcome outcome = LineFixer::Outcome::Unchanged;
    std::string text;        // the repaired line, when Repaired
    std::string misreading;  // "UTF-8 read as Windows-1251", when Repaired
    size_t lost = 0;         // characters given as U+FFFD, when Repaired
};

class Judges {
public:
    // As LineFixer's, on `threads` threads at most.
    Judges(std::optional<int32_t> codePage, unsigned threads);

    // lines[i] judged into judged[i].
    void Judge(std::span<const std::string_view> lines, std::vector<Judged>& judged);

private:
    std::vector<LineFixer> fixers_;  // one a thread
    bool prepared_;                  // the code pages are ready, or a told one needs none of them
};

// How many threads the machine runs at once.
unsigned MachineThreads();

// Threads beyond these gain little and each holds its own words' costs.
constexpr unsigned kDefaultMostJobs = 16;
constexpr unsigned kMostJobs = 64;
