#pragma once
// Reading lines and writing bytes through buffers of a fixed size, so that
// memory stays the same whatever the input's size.

#include "os_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Lines longer than this are passed on unjudged, a piece at a time.
constexpr size_t kLongestLine = size_t(1) << 20;

struct Line {
    std::string_view text;    // without its ending
    std::string_view ending;  // "\n", "\r\n", or "" for the last line
    bool whole = true;        // false: a piece of a line longer than kLongestLine
};

class LineReader {
public:
    explicit LineReader(os::File& file);
    // The next line (or piece of a long one), valid until the next call;
    // false at the end.
    bool Next(Line& line);
    // The bytes of the lines handed on so far.
    uint64_t BytesDone() const { return bytesRead_ - (end_ - begin_); }

private:
    void Refill();

    os::File& file_;
    std::unique_ptr<char[]> buffer_;
    size_t begin_ = 0, end_ = 0;
    bool atEnd_ = false, inLongLine_ = false;
    uint64_t bytesRead_ = 0;
};

// Lines read ahead to be judged together, copied out of the reader's
// buffer (which the next line overwrites): some thousands, or some MiB.
class LineBatch {
public:
    struct Entry {
        uint64_t number = 0;         // the line's, in its input
        bool whole = true;           // as Line's
        bool pieceOfLine = false;    // a piece of a long line after its first
        bool byteOrderMark = false;  // the input's, taken off the front of the text
    };

    void Clear();
    bool Full() const;
    void Add(const Line& line, const Entry& entry);

    size_t Size() const { return entries_.size(); }
    const Entry& operator[](size_t i) const { return entries_[i]; }
    std::string_view Text(size_t i) const { return View(places_[i].text, places_[i].textLength); }
    std::string_view Ending(size_t i) const { return View(places_[i].text + places_[i].textLength, places_[i].endingLength); }
    // The whole lines' texts, and nothing for the pieces of long ones.
    std::vector<std::string_view> Judgeable() const;

private:
    struct Place {
        size_t text, textLength, endingLength;  // in bytes_, the ending after the text
    };
    std::string_view View(size_t at, size_t length) const { return std::string_view(bytes_).substr(at, length); }

    std::string bytes_;
    std::vector<Entry> entries_;
    std::vector<Place> places_;
};

class Writer {
public:
    explicit Writer(os::File& file);
    void Put(std::string_view bytes);
    void Flush();
    os::File& File() { return file_; }

private:
    os::File& file_;
    std::string buffer_;
};
