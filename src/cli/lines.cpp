/*
 * Cuts an input into lines, gathers them into batches and buffers what goes out. LineReader hands
 * out views into its one buffer, which a refill shifts, so LineBatch copies the bytes before the
 * next line is asked for. Writer has no flush of its own at destruction: the last Put needs a
 * Flush after it.
 */
#include "lines.h"

#include <cstring>

namespace {
constexpr size_t kReadBytes = size_t(256) << 10;
constexpr size_t kWriteBytes = size_t(256) << 10;
// A batch this large keeps every thread busy between two waits for the
// slowest: some tens of milliseconds of judging.
constexpr size_t kBatchLines = 4096;
constexpr size_t kBatchBytes = size_t(4) << 20;
}  // namespace

LineReader::LineReader(os::File& file) : file_(file), buffer_(new char[kLongestLine + kReadBytes]) {}

bool LineReader::Next(Line& line)
{
    for (;;) {
        const char* start = buffer_.get() + begin_;
        const size_t held = end_ - begin_;
        if (const auto* newline = static_cast<const char*>(std::memchr(start, '\n', held))) {
            const size_t length = static_cast<size_t>(newline - start);
            // For "ab\r\n" length is 3 and cr is 1, which leaves "ab" as the text and "\r\n" as
            // the ending. The test for length keeps newline[-1] from reaching before the line.
            const size_t cr = length > 0 && newline[-1] == '\r';
            line = {{start, length - cr}, {newline - cr, 1 + cr}, !inLongLine_ && length <= kLongestLine};
            inLongLine_ = false;
            begin_ += length + 1;
            return true;
        }
        if (held > kLongestLine || (atEnd_ && held > 0)) {
            line = {{start, held}, {}, !inLongLine_ && held <= kLongestLine};
            inLongLine_ = !atEnd_;
            begin_ = end_;
            return true;
        }
        if (atEnd_) return false;
        Refill();
    }
}

void LineReader::Refill()
{
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    // Next refills only with at most kLongestLine bytes held, so at least kReadBytes are free
    // here. With no room the read would give 0, which is taken for the end.
    const size_t got = file_.Read(buffer_.get() + end_, kLongestLine + kReadBytes - end_);
    atEnd_ = got == 0;
    end_ += got;
    bytesRead_ += got;
}

void LineBatch::Clear()
{
    bytes_.clear();
    entries_.clear();
    places_.clear();
}

bool LineBatch::Full() const { return entries_.size() >= kBatchLines || bytes_.size() >= kBatchBytes; }

void LineBatch::Add(const Line& line, const Entry& entry)
{
    // Offsets, not pointers: bytes_ may move as it grows. The start is taken before the append.
    places_.push_back({bytes_.size(), line.text.size(), line.ending.size()});
    bytes_.append(line.text).append(line.ending);
    entries_.push_back(entry);
}

std::vector<std::string_view> LineBatch::Judgeable() const
{
    // Pieces keep an empty view, so that index i means the same line here and in the batch.
    std::vector<std::string_view> texts(Size());
    for (size_t i = 0; i < Size(); ++i)
        if (entries_[i].whole) texts[i] = Text(i);
    return texts;
}

Writer::Writer(os::File& file) : file_(file) { buffer_.reserve(kWriteBytes); }

void Writer::Put(std::string_view bytes)
{
    if (buffer_.size() + bytes.size() > kWriteBytes) {
        Flush();
        // Too large to buffer; the flush just before keeps the order.
        if (bytes.size() > kWriteBytes) return file_.Write(bytes.data(), bytes.size());
    }
    buffer_ += bytes;
}

void Writer::Flush()
{
    if (buffer_.empty()) return;
    // Emptied first: after a failure the bytes are not written again.
    const std::string bytes = std::move(buffer_);
    buffer_.clear();
    buffer_.reserve(kWriteBytes);
    file_.Write(bytes.data(), bytes.size());
}
