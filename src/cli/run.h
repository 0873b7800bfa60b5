#pragma once
// What cpfix does with its command line; the exit status.

#include "options.h"
#include "os_file.h"

constexpr int kExitDone = 0;
constexpr int kExitWouldRepair = 1;  // --check
constexpr int kExitTrouble = 2;

int Run(const Options& options, os::File& standardError);
