#pragma once
// Misread text: the bytes of one code page shown as the characters another
// one gives them (UTF-8 shown as Windows-1251: Привет as РџСЂРёРІРµС‚).
// A misreading is the pair; undoing it encodes the text back into the code
// page it was read in, exactly, and decodes those bytes in the one they
// really were in.

#include "utf8_as_written.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Misreading {
    int32_t readAs;  // the code page the bytes were read in
    int32_t real;    // the code page they really were in
    bool operator==(const Misreading&) const = default;
};

// The code pages a text is tried as read in, and as really written in.
std::span<const int32_t> ReadAsCodePages();
std::span<const int32_t> RealCodePages();

// Makes ready what undoing misreadings needs of each of those code pages
// (tables of their characters, built on first use): a program with a thread
// to spare can have them made while another starts on the work.
void PrepareCodePages();

// The text a misreading leaves once undone; nothing when the text cannot be
// that misreading: a character that readAs does not give from one byte and
// give back unchanged, or bytes that real does not define.
std::optional<std::u16string> Unmisread(std::u16string_view text, Misreading misreading);

// Text misread as UTF-8 read in a single-byte code page, that lost bytes on
// the way: dropped, or replaced by U+FFFD or '?' (bytes the code page
// leaves undefined, which some programs cannot show), a no-break space
// made plain. Each character whose bytes were damaged comes back as
// U+FFFD. Nothing when it is not this misreading, or fewer sequences came
// through whole than were damaged.
struct Undone {
    std::u16string text;
    utf8::Damage damage;
    // Of each character lost, where one byte of it was: the characters it
    // may have been had that been its last, one for each byte the code page
    // leaves undefined (the bytes a program drops or replaces); else none.
    std::vector<std::u16string> lostMayBe;
    // And of three bytes with one dropped, those had it been the middle one.
    std::vector<std::u16string> lostMayAlsoBe;
    // It holds a byte the code page leaves undefined (1252's 0x90 as the C1
    // control Windows gives for it): the program it went through dropped none.
    bool undefinedKept = false;
};
std::optional<Undone> UnmisreadLoosely(std::u16string_view text, Misreading misreading,
                                       utf8::SpaceInSequence spaces);

// Text of which only some words were misread as UTF-8 read in a Western,
// Central European or Cyrillic code page, the others right (café beside
// Ã©tÃ©): each well-formed sequence of two bytes or more that touches no
// letter kept as it is undone, every other character kept. Nothing when no
// sequence is, or when all is (Unmisread undoes that).
struct UndoneInPlaces {
    std::u16string text;
    size_t sequences = 0;  // undone
};
std::optional<UndoneInPlaces> UnmisreadInPlaces(std::u16string_view text, Misreading misreading);

// What the misreading makes of a text; nothing when real cannot hold it.
std::optional<std::u16string> Misread(std::u16string_view text, Misreading misreading);

// The bytes a text stands for in a code page it was read in, each
// character one that the code page gives from its bytes (no best fit, no
// stand-ins) and the whole read back as it is.
std::optional<std::string> EncodeExactly(std::u16string_view text, int32_t codePage);

// Whether a text may have been read in a code page at all, by what it
// shows: a two-byte code page reads most bytes as characters of its own
// (ideographs, kana, Hangul), and a text with no character that some
// single-byte code page it is tried as read in would not give was read in
// one of those. True for single-byte code pages.
bool MayHaveBeenReadAs(std::u16string_view text, int32_t readAs);

// Whether a text read as a single-byte code page may have been UTF-8: it
// gives every character from a byte, and its bytes fall into sequences of
// UTF-8's shape (a lead and as many bytes after it as the lead says), as
// DecodeDefined's UTF-8 needs of them. A test without the bytes made, that
// rules most texts out at their first character beyond ASCII; true for
// other code pages, which it does not test.
bool MayBeUtf8ReadAs(std::u16string_view text, int32_t readAs);

// The text of bytes of which every byte or sequence is one the code page
// defines as a character (UTF-8 strictly; a stand-in, a C1 control or a
// private-use character given for a byte means it is not defined).
std::optional<std::u16string> DecodeDefined(std::string_view bytes, int32_t codePage);

// The name people know a code page by: "UTF-8", "Windows-1251", "KOI8-R".
std::string CodePageName(int32_t number);
