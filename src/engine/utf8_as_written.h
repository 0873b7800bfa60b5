#pragma once
// UTF-8 as programs write it, and as it reaches a user after a misreading:
// a character beyond U+FFFF may be written as its two surrogates, each in
// three bytes (CESU-8, Java's modified UTF-8); and where text went through
// a program that could not show some bytes, they were dropped or replaced
// (1252 leaves 0x81, 0x8D, 0x8F, 0x90, 0x9D undefined; a no-break space
// became a plain one).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace utf8 {

// In the units given to DecodeAsWritten, a byte that a program replaced
// (by U+FFFD or '?'); every other unit is a byte's value.
inline constexpr char16_t kReplacedByte = 0xFFFD;

// Where a sequence wants a byte and a plain space stands, it may be a
// no-break space's byte made plain (à, C3 A0, shown as Ã and a space), or
// follow a byte that was dropped: text tells which only as a whole.
enum class SpaceInSequence { NoBreakSpace, AfterDroppedByte };

// A '?' where a sequence wants a byte may be the byte, replaced by a
// program that could not show it; or the text's own, after a character
// that lost its bytes some other way.
enum class QuestionMark { MayBeByte, Itself };

// What a text met on the way.
struct Damage {
    size_t lost = 0;    // characters given as U+FFFD
    size_t spaces = 0;  // plain spaces taken for a no-break space's byte
    size_t dropped = 0;        // of those lost, ones whose sequence ended early (a byte dropped)
    size_t questionMarks = 0;  // '?' taken for a byte
    // Of each U+FFFD given, in order, the code points it may have been, as
    // far as the bytes that came through tell (a lead alone: its block).
    struct Range {
        char32_t first, last;
        bool cutBySpace = false;  // a plain space stood where its sequence wanted a byte
        bool dropped = false;     // a byte of it was dropped: of three, the middle one or the last
    };
    std::vector<Range> lostRanges;
};

// Decodes bytes (as units of their values) strictly, but for surrogate pairs
// written in six bytes; nothing when they are not UTF-8. Given `damage`,
// also UTF-8 that lost bytes of a sequence on the way (one dropped, or both
// after a three-byte lead alone before the next sequence or, away from
// ASCII letters, in a text with whole sequences of its lead; or any replaced
// by U+FFFD or '?'): the sequence gives U+FFFD; and a plain space
// within a sequence is taken as `spaces` says.
std::optional<std::u16string> DecodeAsWritten(std::u16string_view bytes, Damage* damage = nullptr,
                                              SpaceInSequence spaces = SpaceInSequence::NoBreakSpace,
                                              QuestionMark questionMark = QuestionMark::MayBeByte);

}  // namespace utf8
