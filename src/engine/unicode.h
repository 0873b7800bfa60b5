#pragma once
// The Unicode forms decoded by our own code, identically on every platform.

#include <optional>
#include <string>
#include <string_view>

enum class ByteOrder { LittleEndian, BigEndian };

// Pairs of bytes as UTF-16 code units, unvalidated; a last unpaired byte is dropped.
std::u16string DecodeUtf16(std::string_view bytes, ByteOrder order);

// Strict UTF-8: nothing when any part is not well-formed (overlong forms,
// encoded surrogates, values above U+10FFFF, truncated or stray bytes).
std::optional<std::u16string> DecodeUtf8Strict(std::string_view bytes);
