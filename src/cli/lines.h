#pragma once
// Reading lines and writing bytes through buffers of a fixed size, so that
// memory stays the same whatever the input's size.

#include "os_file.h"

#include <memory>
#include <string>
#include <string_view>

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
