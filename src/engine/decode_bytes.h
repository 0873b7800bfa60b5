#pragma once
// Decoding of the widened bytes by code-page number.

#include <cstdint>
#include <string>
#include <string_view>

// 1200 and 1201: UTF-16 in either order; 65001: strict UTF-8 (empty text when
// not well-formed); 0: the machine's ANSI code page; any other number: the
// platform's conversion. Throws Error("Invalid code page") for a number that
// names no code page.
std::u16string DecodeBytes(std::string_view Bytes_A, int32_t USER_ANSI);
