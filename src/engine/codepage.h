#pragma once
// The seam between the repair rule and the platform's code-page conversion:
// MultiByteToWideChar on Windows, iconv elsewhere.

#include <cstdint>
#include <string>
#include <string_view>

namespace codepage {

// True when the platform has a code page of this number.
bool Exists(int32_t number);

// True when every byte is one character on its own, whatever stands
// around it, so that a table of 256 characters decodes like the platform.
bool IsSingleByte(int32_t number);

// The machine's ANSI code page, as a Windows code-page number.
int32_t AnsiCodePage();

// Decodes bytes with the platform's conversion and no flags: a byte or
// sequence that the code page does not map becomes the replacement character
// and decoding goes on. The code page must exist.
std::u16string Decode(int32_t number, std::string_view bytes);

}  // namespace codepage
