#pragma once
// cpfix's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
    std::vector<std::string> files;  // as given; none or "-": standard input
    std::optional<int32_t> codePage;  // the told rule instead of the automatic repair
    bool inPlace = false;
    std::string backupSuffix;  // in place: the original kept under its name plus this
    bool check = false;
    bool explain = false;
    std::optional<std::string> report;  // the explanation as TSV, to this file
    unsigned jobs = 1;  // threads judging lines: the machine's, unless told
    bool help = false, version = false;
};

// Throws Error, for the user, when the command line asks for nothing sound.
Options ParseOptions(const std::vector<std::string>& arguments);

extern const char kHelp[];
