#include "misreading.h"

#include "codepage.h"
#include "fast_paths.h"
#include "unicode.h"
#include "utf8_as_written.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int32_t kLatin1 = 28591;
constexpr int32_t kUtf8 = 65001;

constexpr int32_t kReadAs[] = {kLatin1, 1252, 1250, 1251, 1253, 1254, 1257, 866, 437, 850,
                               20866,   10000, 1255, 1256, 1258, 874, 932, 936};
constexpr int32_t kReal[] = {kUtf8, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874,
                             866,   20866, 21866, 28592, 28595, 932, 936, 949, 950};
constexpr int32_t kVietnamese = 1258;
// Characters a text may lose on the way with none of its sequences coming
// through whole, and still be told misread UTF-8 (a word or two).
constexpr size_t kLittleLost = 2;

// Windows-1258 writes most of Vietnamese's letters with tone marks as a
// letter and a combining mark; text is read and written with them whole.
struct ToneMarked {
    char16_t letter, tone, marked;
};
#include "vietnamese_table.inc"

// The text with its tone marks joined to their letters; none when a mark
// follows what it cannot mark (a consonant, a letter with a tone already:
// Yoruba's Nàìjíríà read so would be Nà́jíríà), which no Vietnamese writes.
std::optional<std::u16string> WithTonesJoined(std::u16string text)
{
    auto tone = [](char16_t c) { return c == 0x300 || c == 0x301 || c == 0x303 || c == 0x309 || c == 0x323; };
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (tone(text[i])) {
            const auto* joined = std::find_if(std::begin(kToneMarked), std::end(kToneMarked), [&](const ToneMarked& t) {
                return out > 0 && t.letter == text[out - 1] && t.tone == text[i];
            });
            if (joined == std::end(kToneMarked)) return std::nullopt;
            text[out - 1] = joined->marked;
            continue;
        }
        text[out++] = text[i];
    }
    text.resize(out);
    return text;
}

std::u16string WithTonesApart(std::u16string_view text)
{
    std::u16string apart;
    for (const char16_t c : text) {
        const auto* split = std::find_if(std::begin(kToneMarked), std::end(kToneMarked),
                                         [&](const ToneMarked& t) { return t.marked == c; });
        if (split == std::end(kToneMarked)) {
            apart += c;
        } else {
            apart += split->letter;
            apart += split->tone;
        }
    }
    return apart;
}

// A stand-in for a byte a code page leaves undefined, or a character no
// real text holds: never the character of a byte really written.
bool StandIn(char16_t c) { return (c >= 0x80 && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF) || c == 0xFFFD; }

// A single-byte code page both ways: the character of each byte, and the
// byte of each character it gives (through pages of 256, most of them empty).
class SingleByteCode {
public:
    explicit SingleByteCode(int32_t number) : number_(number)
    {
        for (int byte = 0; byte < 256; ++byte) {
            const char b = static_cast<char>(byte);
            const std::u16string decoded = codepage::Decode(number, {&b, 1});
            const char16_t c = decoded.size() == 1 ? decoded[0] : u'\uFFFD';
            chars_[byte] = c;
            defined_[byte] = !StandIn(c);
            // Windows gives a byte that 125x leaves undefined as the C1 control
            // of its value, and takes it back: text read that way holds it.
            if (c == 0xFFFD || (c >= 0xE000 && c <= 0xF8FF)) continue;
            auto& page = pages_[c >> 8];
            if (!page) page = std::make_unique<Page>(), page->fill(-1);
            (*page)[c & 0xFF] = static_cast<int16_t>((*page)[c & 0xFF] == -1 ? byte : -2);  // -2: two bytes give it
        }
    }

    int32_t Number() const { return number_; }
    char16_t Char(uint8_t byte) const { return chars_[byte]; }
    bool Defined(uint8_t byte) const { return defined_[byte]; }
    // Whether it leaves a byte undefined that UTF-8 has inside its sequences.
    bool LeavesContinuationsUndefined() const
    {
        return std::any_of(defined_.begin() + 0x80, defined_.begin() + 0xC0, [](bool d) { return !d; });
    }
    // The one byte that gives the character; -1 when none does.
    int Byte(char16_t c) const
    {
        const auto& page = pages_[c >> 8];
        const int byte = page ? (*page)[c & 0xFF] : -1;
        return byte < 0 ? -1 : byte;
    }

private:
    using Page = std::array<int16_t, 256>;
    int32_t number_;
    std::array<char16_t, 256> chars_{};
    std::array<bool, 256> defined_{};
    std::array<std::unique_ptr<Page>, 256> pages_;
};

// Slots for what is kept of each code page, found again without a lock
// (a ranking asks hundreds of times): by the number modulo a prime that
// gives each code page misreadings go between a slot of its own.
constexpr uint32_t kSlots = 251;
uint32_t SlotOf(int32_t number) { return static_cast<uint32_t>(number) % kSlots; }

// Made once per code page and kept.
const SingleByteCode& CodeOf(int32_t number)
{
    static std::array<std::atomic<const SingleByteCode*>, kSlots> found{};
    std::atomic<const SingleByteCode*>& slot = found[SlotOf(number)];
    if (const SingleByteCode* code = slot.load(std::memory_order_acquire); code && code->Number() == number) return *code;
    static std::mutex mutex;
    static std::map<int32_t, std::unique_ptr<SingleByteCode>> made;
    const std::lock_guard lock(mutex);
    auto& code = made[number];
    if (!code) code = std::make_unique<SingleByteCode>(number);
    slot.store(code.get(), std::memory_order_release);
    return *code;
}

// codepage::IsSingleByte, asked of the platform once per code page.
bool SingleByte(int32_t number)
{
    // The number and its width in one word: 0 for none yet.
    static std::array<std::atomic<uint32_t>, kSlots> found{};
    std::atomic<uint32_t>& slot = found[SlotOf(number)];
    const uint32_t kept = slot.load(std::memory_order_relaxed);
    if (kept >> 2 == static_cast<uint32_t>(number) && kept != 0) return (kept & 3) == 1;
    const bool single = codepage::IsSingleByte(number);
    slot.store(static_cast<uint32_t>(number) << 2 | (single ? 1 : 2), std::memory_order_relaxed);
    return single;
}

// A misreading into a single-byte code page (or into the bytes themselves,
// for UTF-8) undone a character at a time: of each character, what it
// stands for; kNone where readAs does not give it or real does not define
// its byte. One look-up a character, for the whole of a long text.
constexpr char16_t kNone = fast::kNoCharacter;
// Texts this long are undone through a table of their misreading's own,
// made once and kept (128 KiB): the few misreadings that whole texts are
// undone by, not the hundreds a text is tried with. Its first 256 entries,
// where nearly all of a text's characters fall, go by whole registers.
constexpr size_t kTableFrom = 4096;
struct Undoing {
    std::array<char16_t, 0x10000> all;
    fast::CodeTable low;
};

const Undoing& UndoingOf(Misreading misreading)
{
    static std::mutex mutex;
    static std::map<std::pair<int32_t, int32_t>, std::unique_ptr<Undoing>> made;
    const std::lock_guard lock(mutex);
    auto& undoing = made[{misreading.readAs, misreading.real}];
    if (!undoing) {
        undoing = std::make_unique<Undoing>();
        std::array<char16_t, 0x10000>& all = undoing->all;
        all.fill(kNone);
        const SingleByteCode& from = CodeOf(misreading.readAs);
        const SingleByteCode* to = misreading.real == kUtf8 ? nullptr : &CodeOf(misreading.real);
        for (int byte = 0; byte < 256; ++byte) {
            const char16_t c = from.Char(static_cast<uint8_t>(byte));
            if (from.Byte(c) != byte) continue;
            if (!to)
                all[c] = static_cast<char16_t>(byte);
            else if (to->Defined(static_cast<uint8_t>(byte)))
                all[c] = to->Char(static_cast<uint8_t>(byte));
        }
        undoing->low = fast::TableOf(all.data());
    }
    return *undoing;
}

// Each character through the table; nothing when one has no entry.
std::optional<std::u16string> Through(const Undoing& undoing, std::u16string_view text)
{
    return fast::Translate(text, undoing.low, undoing.all.data());
}

// The byte each character was read from, as a char (bytes) or as the unit
// of its value (widened bytes); nothing when the code page gives the
// character from no byte.
template <typename Bytes>
std::optional<Bytes> BytesOf(std::u16string_view text, const SingleByteCode& code)
{
    Bytes bytes(text.size(), 0);
    for (size_t i = 0; i < text.size(); ++i) {
        const int byte = code.Byte(text[i]);
        if (byte < 0) return std::nullopt;
        bytes[i] = static_cast<typename Bytes::value_type>(byte);
    }
    return bytes;
}

}  // namespace

std::span<const int32_t> ReadAsCodePages() { return kReadAs; }

std::span<const int32_t> RealCodePages() { return kReal; }

void PrepareCodePages()
{
    for (const std::span<const int32_t> pages : {ReadAsCodePages(), RealCodePages()})
        for (const int32_t number : pages) DecodeDefined({}, number);  // builds what decoding needs
}

std::optional<std::string> EncodeExactly(std::u16string_view text, int32_t codePage)
{
    if (SingleByte(codePage)) return BytesOf<std::string>(text, CodeOf(codePage));
    // A two-byte code page: only text it reads back as it was.
    std::optional<std::string> bytes = codepage::EncodeStrict(codePage, text);
    if (!bytes || DecodeDefined(*bytes, codePage) != text) return std::nullopt;
    return bytes;
}

bool MayHaveBeenReadAs(std::u16string_view text, int32_t readAs)
{
    if (SingleByte(readAs)) return true;
    // Of each character, whether a single-byte code page text is tried as
    // read in gives it.
    static const std::vector<bool> single = [] {
        std::vector<bool> given(0x10000, false);
        for (const int32_t page : kReadAs) {
            if (!SingleByte(page)) continue;
            const SingleByteCode& code = CodeOf(page);
            for (int byte = 0; byte < 256; ++byte) {
                const char16_t c = code.Char(static_cast<uint8_t>(byte));
                if (code.Byte(c) >= 0) given[c] = true;
            }
        }
        return given;
    }();
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return !single[c]; });
}

bool MayBeUtf8ReadAs(std::u16string_view text, int32_t readAs)
{
    if (!SingleByte(readAs)) return true;
    const SingleByteCode& code = CodeOf(readAs);
    int wanted = 0;  // bytes after a lead its sequence still wants
    for (const char16_t c : text) {
        const int byte = code.Byte(c);
        if (byte < 0) return false;
        if (byte < 0x80) {
            if (wanted > 0) return false;
            continue;
        }
        if (wanted > 0) {
            if (byte > 0xBF) return false;  // no byte that continues a sequence
            --wanted;
            continue;
        }
        const int length = utf8::SequenceLength(static_cast<unsigned>(byte));
        if (length == 0) return false;
        wanted = length - 1;
    }
    return wanted == 0;
}

namespace {

// The bytes decoded, each byte or sequence one that the code page defines;
// Windows-1258's tone marks as they were written.
std::optional<std::u16string> DecodeEachDefined(std::string_view bytes, int32_t codePage)
{
    if (codePage == kUtf8) {
        if (std::optional<std::u16string> text = DecodeUtf8Strict(bytes)) return text;
        std::u16string units(bytes.size(), u'\0');
        std::transform(bytes.begin(), bytes.end(), units.begin(), [](char b) { return static_cast<uint8_t>(b); });
        return utf8::DecodeAsWritten(units);
    }
    if (SingleByte(codePage)) {
        const SingleByteCode& code = CodeOf(codePage);
        std::u16string text(bytes.size(), u'\0');
        for (size_t i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<uint8_t>(bytes[i]);
            if (!code.Defined(byte)) return std::nullopt;
            text[i] = code.Char(byte);
        }
        return text;
    }
    std::optional<std::u16string> text = codepage::DecodeStrict(codePage, bytes);
    if (text && std::any_of(text->begin(), text->end(), StandIn)) return std::nullopt;
    return text;
}

// A misreading undone, each character on its own (Windows-1258's tone
// marks as they were written).
std::optional<std::u16string> UndoEach(std::u16string_view text, Misreading misreading)
{
    const bool byTable = text.size() >= kTableFrom && (misreading.real == kUtf8 || SingleByte(misreading.real));
    const SingleByteCode& from = CodeOf(misreading.readAs);
    if (misreading.real == kUtf8) {
        // The bytes as units of their values, which the repair's own strict
        // UTF-8 decodes at speed. Latin-1 gives each byte as the unit of its
        // value: its text is those units already.
        std::optional<std::u16string> widened;
        if (misreading.readAs != kLatin1) {
            widened = byTable ? Through(UndoingOf(misreading), text) : BytesOf<std::u16string>(text, from);
            if (!widened) return std::nullopt;
        }
        const std::u16string_view bytes = widened ? std::u16string_view(*widened) : text;
        std::optional<std::u16string> decoded = fast::DecodeUtf8(bytes);
        if (!decoded || (decoded->empty() && !text.empty())) return utf8::DecodeAsWritten(bytes);
        return decoded;
    }
    if (byTable) return Through(UndoingOf(misreading), text);
    if (SingleByte(misreading.real)) {
        // Straight from each character to the one its byte stands for.
        const SingleByteCode& to = CodeOf(misreading.real);
        std::u16string repaired;
        bool defined = true;
        repaired.resize_and_overwrite(text.size(), [&](char16_t* out, size_t) {
            for (size_t i = 0; i < text.size() && defined; ++i) {
                const int byte = from.Byte(text[i]);
                defined = byte >= 0 && to.Defined(static_cast<uint8_t>(byte));
                out[i] = defined ? to.Char(static_cast<uint8_t>(byte)) : u'\0';
            }
            return text.size();
        });
        if (!defined) return std::nullopt;
        return repaired;
    }
    const std::optional<std::string> bytes = EncodeExactly(text, misreading.readAs);
    if (!bytes) return std::nullopt;
    return DecodeEachDefined(*bytes, misreading.real);
}

}  // namespace

std::optional<std::u16string> DecodeDefined(std::string_view bytes, int32_t codePage)
{
    std::optional<std::u16string> text = DecodeEachDefined(bytes, codePage);
    if (text && codePage == kVietnamese) return WithTonesJoined(std::move(*text));
    return text;
}

std::optional<std::u16string> Unmisread(std::u16string_view text, Misreading misreading)
{
    if (misreading.readAs == misreading.real) return std::nullopt;
    std::optional<std::u16string> undone;
    if (SingleByte(misreading.readAs)) {
        undone = UndoEach(text, misreading);
    } else if (const std::optional<std::string> bytes = EncodeExactly(text, misreading.readAs)) {
        undone = DecodeEachDefined(*bytes, misreading.real);
    }
    if (undone && misreading.real == kVietnamese) return WithTonesJoined(std::move(*undone));
    return undone;
}

namespace {

// The bytes lost that a text shows as surely as a whole sequence shows
// UTF-8: each a program replaced (U+FFFD, or '?' after a character beyond
// ASCII), and each lead left alone amid a word (JÄnorÄda: a capital
// between letters, which people do not write).
size_t MarkedLosses(std::u16string_view text)
{
    size_t marked = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool amidWord = c >= 0xC0 && c <= 0xDE && c != 0xD7 && i > 0 && IsAsciiAlpha(text[i - 1]) &&
                              i + 1 < text.size() && text[i + 1] >= u'a' && text[i + 1] <= u'z';
        marked += c == utf8::kReplacedByte || (c == u'?' && i > 0 && text[i - 1] >= 0x80) || amidWord;
    }
    return marked;
}

}  // namespace

std::optional<Undone> UnmisreadLoosely(std::u16string_view text, Misreading misreading, utf8::SpaceInSequence spaces)
{
    if (misreading.real != kUtf8 || !SingleByte(misreading.readAs)) return std::nullopt;
    const SingleByteCode& code = CodeOf(misreading.readAs);
    // A plain space was a no-break space's byte only where the code page
    // shows that byte as one (Mac Roman shows A0 as †, a DOS code page as á).
    if (spaces == utf8::SpaceInSequence::NoBreakSpace && code.Char(0xA0) != u'\u00A0') return std::nullopt;
    Undone undone;
    std::u16string bytes(text.size(), u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        const int byte = code.Byte(text[i]);
        if (byte < 0 && text[i] != utf8::kReplacedByte) return std::nullopt;
        // A byte no UTF-8 holds, damaged or not (Cyrillic я, German ü).
        if (byte >= 0xC0 && utf8::SequenceLength(static_cast<unsigned>(byte)) == 0) return std::nullopt;
        bytes[i] = byte < 0 ? utf8::kReplacedByte : static_cast<char16_t>(byte);
        undone.undefinedKept |= byte >= 0 && !code.Defined(static_cast<uint8_t>(byte));
    }
    std::optional<std::u16string> decoded = utf8::DecodeAsWritten(bytes, &undone.damage, spaces);
    // A program that dropped bytes did not show others as '?': where the
    // text dropped as many as it showed so, its '?' are its own (a
    // question after a word that lost its last letter).
    if (decoded && undone.damage.questionMarks > 0 && undone.damage.dropped >= undone.damage.questionMarks) {
        undone.damage = {};
        decoded = utf8::DecodeAsWritten(bytes, &undone.damage, spaces, utf8::QuestionMark::Itself);
    }
    if (!decoded) return std::nullopt;
    // Bytes are lost on the way where the code page leaves them undefined
    // (a program that cannot show them drops or replaces them): a code page
    // that defines every byte sequences hold loses none of theirs.
    if (undone.damage.lost > 0 && !code.LeavesContinuationsUndefined()) return std::nullopt;
    // Damage is the exception: half as many sequences came through whole,
    // or little was lost where the text does not mark it (its marks looked
    // for only when more was lost than that). (Half: Japanese loses most of
    // its hiragana, whose middle byte is 81, to a program that drops it.)
    const auto whole = std::count_if(decoded->begin(), decoded->end(), [](char16_t c) { return c >= 0x80 && c != u'\uFFFD'; });
    auto tooMuch = [&](size_t lost) { return 2 * static_cast<size_t>(whole) < lost && lost > kLittleLost; };
    const size_t lost = undone.damage.lost;
    if (tooMuch(lost) && tooMuch(lost - std::min(lost, MarkedLosses(text)))) return std::nullopt;
    if (whole == 0 && undone.damage.lost == 0) return std::nullopt;
    // A sequence cut short by the text's end may be the text cut there (a
    // word and a quote, riječ„): alone, it says nothing of lost bytes.
    const bool cutAtEnd = decoded->back() == u'\uFFFD' && text.back() != u'?' && text.back() != utf8::kReplacedByte;
    if (whole == 0 && cutAtEnd) return std::nullopt;
    undone.text = std::move(*decoded);
    for (const utf8::Damage::Range& range : undone.damage.lostRanges) {
        std::u16string mayBe, middle;
        if (range.last - range.first == 0x3F && range.last < 0x10000) {
            // The last byte lost; or, of three with one dropped, the middle
            // one, the byte after it taken for the last (Ethiopic ፊ, E1 8D
            // 8A, as E1 8A).
            const bool middleToo = range.dropped && range.first >= 0x800;
            const char32_t lead = range.first >> 12, after = range.first >> 6 & 0x3F;
            for (int byte = 0x80; byte < 0xC0; ++byte) {
                if (code.Defined(static_cast<uint8_t>(byte))) continue;
                mayBe += static_cast<char16_t>(range.first | (byte & 0x3F));
                const char32_t c = lead << 12 | (byte & 0x3F) << 6 | after;
                if (middleToo && c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) middle += static_cast<char16_t>(c);
            }
        }
        undone.lostMayAlsoBe.push_back(std::move(middle));
        undone.lostMayBe.push_back(std::move(mayBe));
    }
    return undone;
}

std::optional<UndoneInPlaces> UnmisreadInPlaces(std::u16string_view text, Misreading misreading)
{
    // The code pages whose right text seldom holds a well-formed sequence
    // by chance: Western and Central European letters and Cyrillic capitals
    // lead sequences but seldom go before a sign (DOS 866's small letters,
    // by contrast, are bytes that continue them).
    static constexpr int32_t kReadAs[] = {kLatin1, 1252, 1250, 1251, 1254, 1257};
    if (misreading.real != kUtf8 || std::find(std::begin(kReadAs), std::end(kReadAs), misreading.readAs) == std::end(kReadAs))
        return std::nullopt;
    const SingleByteCode& code = CodeOf(misreading.readAs);
    // A sequence is a lead and a byte that continues it: a text without
    // the two side by side holds none (most right text, found at once).
    bool leadThenContinuation = false;
    for (size_t i = 0; i + 1 < text.size() && !leadThenContinuation; ++i) {
        if (code.Byte(text[i]) < 0xC2) continue;
        const int next = code.Byte(text[i + 1]);
        leadThenContinuation = next >= 0x80 && next <= 0xBF;
    }
    if (!leadThenContinuation) return std::nullopt;
    std::u16string bytes(text.size(), u'\0');  // a character the code page does not give: above any byte
    for (size_t i = 0; i < text.size(); ++i) {
        const int byte = code.Byte(text[i]);
        bytes[i] = byte < 0 ? u'\uFFFF' : static_cast<char16_t>(byte);
    }
    // The well-formed sequences of two bytes or more: where each begins, how long.
    std::vector<std::pair<size_t, size_t>> sequences;
    char16_t decoded[2];
    for (size_t i = 0; i < text.size();) {
        char16_t* out = decoded;
        const int taken = bytes[i] >= 0xC2 ? utf8::DecodeSequence(bytes.data() + i, bytes.data() + bytes.size(), out) : 0;
        if (taken > 1) sequences.emplace_back(i, static_cast<size_t>(taken));
        i += taken > 1 ? static_cast<size_t>(taken) : 1;
    }
    // Misread words stand apart from right ones: a sequence that touches a
    // letter kept as it is (Arabic ف، in صف،عمود, Cyrillic Рі in Ріф) is
    // that word's by chance. Each one given up may leave another touching.
    auto letterLike = [](char16_t c) { return c >= 0xC0 && c != 0xD7 && c != 0xF7 && (c < 0x2000 || c > 0x2BFF); };
    std::vector<uint8_t> undone(text.size(), 0);
    for (const auto& [at, length] : sequences) std::fill_n(undone.begin() + static_cast<ptrdiff_t>(at), length, 1);
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& [at, length] : sequences) {
            if (!undone[at]) continue;
            const size_t end = at + length;
            const bool touches = (at > 0 && !undone[at - 1] && letterLike(text[at - 1])) ||
                                 (end < text.size() && !undone[end] && letterLike(text[end]));
            if (touches) std::fill_n(undone.begin() + static_cast<ptrdiff_t>(at), length, 0), changed = true;
        }
    }
    UndoneInPlaces result;
    result.text.resize(text.size());
    char16_t* out = result.text.data();
    bool kept = false;
    for (size_t i = 0; i < text.size();) {
        if (undone[i]) {
            i += static_cast<size_t>(utf8::DecodeSequence(bytes.data() + i, bytes.data() + bytes.size(), out));
            ++result.sequences;
            continue;
        }
        kept |= text[i] >= 0x80;
        *out++ = text[i++];
    }
    result.text.resize(static_cast<size_t>(out - result.text.data()));
    if (result.sequences == 0 || !kept) return std::nullopt;
    return result;
}

std::optional<std::u16string> Misread(std::u16string_view text, Misreading misreading)
{
    // Only text that the real code page gives back as it was (Shift-JIS's
    // wave dash comes back a full-width tilde, say).
    const std::u16string written = misreading.real == kVietnamese ? WithTonesApart(text) : std::u16string(text);
    const std::optional<std::string> bytes = codepage::EncodeStrict(misreading.real, written);
    if (!bytes || DecodeDefined(*bytes, misreading.real) != text) return std::nullopt;
    // A two-byte code page reads some bytes as none of its characters: that
    // text is not whole, and not this misreading.
    if (!SingleByte(misreading.readAs)) return DecodeDefined(*bytes, misreading.readAs);
    const SingleByteCode& code = CodeOf(misreading.readAs);
    std::u16string misread(bytes->size(), u'\0');
    for (size_t i = 0; i < bytes->size(); ++i) {
        const auto byte = static_cast<uint8_t>((*bytes)[i]);
        // A byte that readAs gives as a stand-in could not be read back.
        if (code.Byte(code.Char(byte)) != byte) return std::nullopt;
        misread[i] = code.Char(byte);
    }
    return misread;
}

std::string CodePageName(int32_t number)
{
    static const std::map<int32_t, std::string> names = {
        {kUtf8, "UTF-8"},        {kLatin1, "Latin-1"},      {437, "DOS 437"},     {850, "DOS 850"},
        {866, "DOS 866"},        {20866, "KOI8-R"},         {21866, "KOI8-U"},     {28592, "ISO 8859-2"},
        {28595, "ISO 8859-5"},   {10000, "Mac Roman"},      {932, "Shift-JIS"},    {936, "GBK"},
        {949, "Korean (EUC-KR)"}, {950, "Big5"},
    };
    const auto known = names.find(number);
    if (known != names.end()) return known->second;
    if ((number >= 1250 && number <= 1258) || number == 874) return "Windows-" + std::to_string(number);
    return "code page " + std::to_string(number);
}
