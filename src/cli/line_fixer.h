#pragma once
// The judgement of one line of UTF-8 text: by the automatic repair, or by
// the told rule with a code page. The buffers are kept from line to line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class LineFixer {
public:
    enum class Outcome {
        Unchanged,   // it reads right, or no repair is clearly right
        Repaired,    // Text(), Misreading() and Lost() tell the repair
        NotUtf8,     // passed on as it is
        Unreadable,  // the told code page gives nothing for it: passed on as it is
    };

    // The automatic repair when no code page is given; otherwise the told
    // rule, which throws Error for a number that names no code page.
    explicit LineFixer(std::optional<int32_t> codePage);

    Outcome Fix(std::string_view line);

    // Makes ready what the automatic repair needs of every code page, which
    // the first line would otherwise make: for a thread that has nothing
    // else to do yet.
    static void Prepare();

    std::string_view Text() const { return repaired_; }
    const std::string& Misreading() const { return misreading_; }
    size_t Lost() const { return lost_; }

private:
    Outcome Repair();
    Outcome CorrectAsTold();

    std::optional<int32_t> codePage_;
    bool keepsAscii_ = true;  // ASCII is itself after the repair
    std::u16string units_;
    std::string repaired_, misreading_;
    size_t lost_ = 0;
};

// Whether the bytes are all ASCII.
bool IsAscii(std::string_view bytes);
