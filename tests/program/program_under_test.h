#pragma once
// The built program that the end-to-end tests drive, named on their command line.
#include "program_driver.h"

#include <string>

extern std::wstring programPath;

// Starts the program and waits until its window is shown: start-up is over.
HWND StartProgram(driver::Process& program);
