#pragma once
// Conversions between the program's UTF-8 messages and Windows' UTF-16.

#include <windows.h>

#include <string>
#include <string_view>

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view text);

// Windows' message text for an error code, without the trailing full stop
// and line break, so that it can stand inside a sentence.
std::string SysErrorMessage(DWORD code);
