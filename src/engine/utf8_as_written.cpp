#include "utf8_as_written.h"

#include "unicode.h"

#include <cstdint>

namespace utf8 {
namespace {

struct Lead {
    int length = 0;                       // 0: not the first byte of a sequence
    char16_t low = 0x80, high = 0xBF;     // the range of the byte after it
};

// The lead byte fixes the length and the second byte's range (Unicode's
// table 3-7), which rules out overlong forms and values above U+10FFFF.
Lead LeadOf(char16_t byte)
{
    if (byte >= 0xC2 && byte <= 0xDF) return {2};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte >= 0xE1 && byte <= 0xEF) return {3};  // ED's surrogates are looked at by the caller
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {};
}

bool Continues(char16_t byte) { return byte >= 0x80 && byte <= 0xBF; }

// The surrogate of the three bytes at p (ED A0..BF xx), or 0.
char16_t SurrogateAt(std::u16string_view bytes, size_t p)
{
    if (p + 2 >= bytes.size() || bytes[p] != 0xED || bytes[p + 1] < 0xA0 || bytes[p + 1] > 0xBF ||
        !Continues(bytes[p + 2]))
        return 0;
    return static_cast<char16_t>(0xD000 | (bytes[p + 1] & 0x3F) << 6 | (bytes[p + 2] & 0x3F));
}

// Of the three-byte leads E0-EF, those that begin a whole sequence in the
// bytes (bit lead - E0): the blocks the text holds characters of. One pass,
// however many leads stand alone.
uint16_t LeadsOfWholeSequences(std::u16string_view bytes)
{
    uint16_t leads = 0;
    for (size_t p = 0; p + 2 < bytes.size(); ++p)
        if (bytes[p] >= 0xE0 && bytes[p] <= 0xEF && Continues(bytes[p + 1]) && Continues(bytes[p + 2]))
            leads |= static_cast<uint16_t>(1u << (bytes[p] - 0xE0));
    return leads;
}

}  // namespace

std::optional<std::u16string> DecodeAsWritten(std::u16string_view bytes, Damage* damage, SpaceInSequence spaces,
                                              QuestionMark questionMark)
{
    std::u16string text;
    text.reserve(bytes.size());
    std::optional<uint16_t> wholeLeads;  // LeadsOfWholeSequences, once a lead alone asks
    auto leadsWhole = [&](char16_t lead) {
        if (!wholeLeads) wholeLeads = LeadsOfWholeSequences(bytes);
        return (*wholeLeads >> (lead - 0xE0) & 1) != 0;
    };
    for (size_t i = 0; i < bytes.size();) {
        const char16_t lead = bytes[i];
        if (lead < 0x80) {
            text += lead;
            ++i;
            continue;
        }
        if (lead == kReplacedByte && damage) {
            text += u'\uFFFD';
            ++damage->lost, ++i;
            damage->lostRanges.push_back({0x80, 0x10FFFF});
            continue;
        }
        if (const char16_t high = SurrogateAt(bytes, i); high >= 0xD800 && high <= 0xDBFF) {
            const char16_t low = SurrogateAt(bytes, i + 3);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            text += high;
            text += low;
            i += 6;
            continue;
        }
        const Lead sequence = LeadOf(lead);
        if (sequence.length == 0) return std::nullopt;
        char32_t cp = lead & (0xFF >> (sequence.length + 1));
        bool inRange = true;  // the second byte in the range the lead allows
        int replaced = 0, dropped = 0;
        int lostFrom = 0;  // the first byte lost, and what the bytes before it gave
        char32_t beforeLost = 0;
        size_t next = i + 1;
        for (int k = 1; k < sequence.length; ++k) {
            const char16_t byte = next < bytes.size() ? bytes[next] : 0;
            const char16_t high = lead == 0xED ? 0x9F : sequence.high;  // no surrogates alone
            if (Continues(byte)) {
                inRange &= k > 1 || (byte >= sequence.low && byte <= high);
                cp = cp << 6 | (byte & 0x3F);
                ++next;
                continue;
            }
            if (!damage) return std::nullopt;
            if (byte == u' ' && spaces == SpaceInSequence::NoBreakSpace && (k > 1 || (0xA0 >= sequence.low && 0xA0 <= high))) {
                cp = cp << 6 | 0x20;  // the no-break space's byte
                ++damage->spaces, ++next;
                continue;
            }
            if (!lostFrom) lostFrom = k, beforeLost = cp;
            if (byte == kReplacedByte || (byte == u'?' && questionMark == QuestionMark::MayBeByte)) {
                damage->questionMarks += byte == u'?';
                ++replaced, ++next;
                continue;
            }
            dropped = sequence.length - k;  // the sequence ends here
            break;
        }
        const size_t at = i;
        i = next;
        if (replaced + dropped > 0) {
            // Which character lost bytes is not known. A byte dropped is seen
            // only by the sequence ending early: more than one, and this was
            // no sequence at all.
            // (But a three-byte lead alone may have lost both: Ethiopic ፍ
            // is E1 8D 8D, and 1252 leaves 8D undefined. So it did before
            // the next sequence; and before ASCII or the end, away from
            // ASCII letters, where the text holds whole characters of its
            // block: not E2's, the signs every script uses. Beside ASCII
            // letters, á and ê are letters themselves.)
            const bool nextLeads = next < bytes.size() && LeadOf(bytes[next]).length > 0;
            const bool besideLatin =
                (at > 0 && IsAsciiAlpha(bytes[at - 1])) || (next < bytes.size() && IsAsciiAlpha(bytes[next]));
            const bool leadAlone = sequence.length == 3 && dropped == 2 &&
                                   (nextLeads || (lead != 0xE2 && !besideLatin && leadsWhole(lead)));
            if ((dropped > 1 && !leadAlone) || (dropped && replaced)) return std::nullopt;
            text += u'\uFFFD';
            ++damage->lost;
            damage->dropped += dropped > 0;
            const int unknown = 6 * (sequence.length - lostFrom);
            const char32_t first = beforeLost << unknown;
            const bool cutBySpace = dropped && next < bytes.size() && bytes[next] == u' ';
            damage->lostRanges.push_back({first, first | ((char32_t{1} << unknown) - 1), cutBySpace, dropped > 0});
            continue;
        }
        if (!inRange) return std::nullopt;
        if (cp < 0x10000) {
            text += static_cast<char16_t>(cp);
        } else {
            cp -= 0x10000;
            text += static_cast<char16_t>(0xD800 | cp >> 10);
            text += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
        }
    }
    return text;
}

}  // namespace utf8
