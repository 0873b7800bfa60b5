#pragma once
// The built program that the end-to-end tests drive, named on their command line.
#include "program_driver.h"

#include <string>

extern std::wstring programPath;

// Starts the program and waits until its window is shown: start-up is over.
HWND StartProgram(driver::Process& program);

// With its option, the test program is another program that reads every
// copy (see repair_in_place_test.cpp), and runs until it is ended: -1 without.
int ReadEveryCopy(int argc, char** argv);
