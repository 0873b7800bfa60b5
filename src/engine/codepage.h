#pragma once
// The seam between the repair rule and the platform's code-page conversion:
// MultiByteToWideChar on Windows, iconv elsewhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace codepage {

// None when the platform has no code page of this number; SingleByte when
// every byte is one character on its own, whatever stands around it, so
// that a table of 256 characters decodes like the platform.
enum class Width { None, SingleByte, MultiByte };
Width WidthOf(int32_t number);

inline bool Exists(int32_t number) { return WidthOf(number) != Width::None; }
inline bool IsSingleByte(int32_t number) { return WidthOf(number) == Width::SingleByte; }

// The machine's ANSI code page, as a Windows code-page number.
int32_t AnsiCodePage();

// Decodes bytes with the platform's conversion and no flags: a byte or
// sequence that the code page does not map becomes the replacement character
// and decoding goes on. The code page must exist.
std::u16string Decode(int32_t number, std::string_view bytes);

// Decodes bytes that must all be defined in the code page: nothing when a
// byte or sequence is not. (Single-byte code pages may still give a stand-in
// of the platform's own for a byte they leave undefined.) The code page must
// exist.
std::optional<std::u16string> DecodeStrict(int32_t number, std::string_view bytes);

// Encodes text exactly: nothing when a character has no bytes of its own in
// the code page (no best fit, no default character). The code page must exist.
std::optional<std::string> EncodeStrict(int32_t number, std::u16string_view text);

}  // namespace codepage
