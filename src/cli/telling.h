#pragma once
// What cpfix tells as it works: messages and the explanation on standard
// error, the report file, and a progress bar when standard error is a
// terminal (and not already showing the explanation).

#include "lines.h"
#include "os_file.h"

#include <chrono>
#include <optional>
#include <string>

class Telling {
public:
    // `total`: the bytes of all the input, when known.
    Telling(os::File& standardError, os::File* report, bool explain, std::optional<uint64_t> total);

    // "cpfix: <message>", at once.
    void Say(const std::string& message);
    // A repaired line, in the explanation and the report.
    void Repaired(const std::string& name, uint64_t line, const std::string& misreading, size_t lost);
    // Bytes of input done so far (of the inputs before this one, and in it).
    void Progress(uint64_t bytesDone, uint64_t bytesOfThisInput)
    {
        if (progressShown_ && ++calls_ % 256 == 0) DrawProgress(bytesDone + bytesOfThisInput);
    }
    // The explanation so far written (before a file it tells of is replaced).
    void Flush();
    // Everything written, the progress bar taken away.
    void Finish();

private:
    void DrawProgress(uint64_t bytes);
    void ClearProgress();

    Writer error_;
    std::optional<Writer> report_;
    bool explain_;
    bool toTerminal_;  // standard error: each line of the explanation shown at once
    bool progressShown_;
    std::optional<uint64_t> total_;
    uint64_t calls_ = 0;
    std::chrono::steady_clock::time_point start_, lastDrawn_;
    bool barDrawn_ = false;
};
