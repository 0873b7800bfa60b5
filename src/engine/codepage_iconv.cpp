// Code-page conversion away from Windows, for building and testing the engine
// natively. Keys are Windows code-page numbers. The C library's iconv is
// asked only what each byte, and each pair of a two-byte code page, means on
// its own; decoding then runs on those tables, so that a bad byte or sequence
// becomes one stand-in in its place, as on Windows, whatever state iconv
// would have carried across it (held-back letters, a base64 run).
#include "codepage.h"
#include "codepage_iconv.h"

#include "base/error.h"
#include "unicode.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <memory>
#include <mutex>
#include <optional>
#include <strings.h>

static_assert(std::endian::native == std::endian::little, "iconv writes UTF-16LE into char16_t");

namespace codepage {
namespace {

enum class Kind { SingleByte, DoubleByte, Utf7, Utf8 };

struct Entry {
    int32_t number;
    const char* iconvName;
    Kind kind = Kind::SingleByte;
};

constexpr Entry kTable[] = {
    {437, "IBM437"},   {737, "CP737"},    {775, "IBM775"},   {850, "IBM850"},
    {852, "IBM852"},   {855, "IBM855"},   {857, "IBM857"},   {860, "IBM860"},
    {861, "IBM861"},   {862, "IBM862"},   {863, "IBM863"},   {864, "IBM864"},
    {865, "IBM865"},   {866, "IBM866"},   {869, "IBM869"},   {874, "CP874"},
    {932, "CP932", Kind::DoubleByte},   {936, "CP936", Kind::DoubleByte},
    {949, "CP949", Kind::DoubleByte},   {950, "CP950", Kind::DoubleByte},
    {1250, "CP1250"},  {1251, "CP1251"},  {1252, "CP1252"},  {1253, "CP1253"},
    {1254, "CP1254"},  {1255, "CP1255"},  {1256, "CP1256"},  {1257, "CP1257"},
    {1258, "CP1258"},  {10000, "MACINTOSH"}, {10007, "CP10007"},
    {20127, "ANSI_X3.4-1968"}, {20866, "KOI8-R"}, {21866, "KOI8-U"},
    {28591, "ISO-8859-1"}, {28592, "ISO-8859-2"}, {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"}, {28595, "ISO-8859-5"}, {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"}, {28598, "ISO-8859-8"}, {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"},
    {65000, "UTF-7", Kind::Utf7},  {65001, "UTF-8", Kind::Utf8},
};

static_assert(std::is_sorted(std::begin(kTable), std::end(kTable),
                             [](const Entry& a, const Entry& b) { return a.number < b.number; }));

constexpr char16_t kStandIn = u'\uFFFD';

const Entry* Find(int32_t number)
{
    const auto it = std::lower_bound(std::begin(kTable), std::end(kTable), number,
                                     [](const Entry& e, int32_t n) { return e.number < n; });
    return it == std::end(kTable) || it->number != number ? nullptr : it;
}

// Windows' own code pages of the 125x and 874 family give a byte they leave
// undefined in 0x80..0x9F as the C1 control of the same value; iconv calls
// it invalid.
bool UndefinedIsC1(int32_t number) { return number == 874 || (number >= 1250 && number <= 1258); }

// What iconv makes of a few bytes on their own, from the initial state: one
// UTF-16 unit, or nothing when they are not exactly one character.
class Converter {
public:
    explicit Converter(const char* from) : cd_(iconv_open("UTF-16LE", from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw Error("Invalid code page");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::optional<char16_t> Alone(std::string_view bytes)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char16_t units[4];
        auto* in = const_cast<char*>(bytes.data());
        auto* out = reinterpret_cast<char*>(units);
        size_t inLeft = bytes.size(), outLeft = sizeof units;
        if (iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
        if (iconv(cd_, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) return std::nullopt;
        if (sizeof units - outLeft != sizeof(char16_t)) return std::nullopt;
        return units[0];
    }

    // The same for a pair of a two-byte code page, which carries no state
    // from one character to the next: one call where Alone takes three.
    std::optional<char16_t> Pair(const char pair[2])
    {
        char16_t units[2];
        auto* in = const_cast<char*>(pair);
        auto* out = reinterpret_cast<char*>(units);
        size_t inLeft = 2, outLeft = sizeof units;
        if (iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            return std::nullopt;
        }
        if (inLeft != 0 || sizeof units - outLeft != sizeof(char16_t)) return std::nullopt;
        return units[0];
    }

    // Pair's answers for a lead byte with every trail byte (0 for none),
    // asked in a call or a few rather than 256 (a table asks for 128 rows):
    // each pair followed by a line feed, so that the units up to each line
    // feed are the pair's. A pair that does not convert ends a call, so the
    // trails below kFirstTrail, which no pair of these code pages has, are
    // not asked: they would end a call each.
    void Row(uint8_t lead, char16_t row[256])
    {
        constexpr size_t count = 0x100 - kFirstTrail;
        std::fill(row, row + kFirstTrail, u'\0');
        std::array<char, count * 3> bytes;
        for (size_t k = 0; k < count; ++k) {
            bytes[k * 3] = static_cast<char>(lead);
            bytes[k * 3 + 1] = static_cast<char>(kFirstTrail + k);
            bytes[k * 3 + 2] = '\n';
        }
        std::array<char16_t, count * 3> units;
        // Each call begins where a pair begins, in the state of no pair before
        // it (a call that fails leaves the state as before the pair that failed).
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        for (size_t from = 0; from < count;) {
            char* in = &bytes[from * 3];
            auto* out = reinterpret_cast<char*>(units.data());
            size_t inLeft = (count - from) * 3, outLeft = sizeof units;
            const bool failed = iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1);
            if (failed && errno != EILSEQ && errno != EINVAL) return EachPair(lead, row);
            const size_t upTo = failed ? static_cast<size_t>(in - bytes.data()) / 3 : count;
            const char16_t* unit = units.data();
            const char16_t* const end = unit + (sizeof units - outLeft) / sizeof(char16_t);
            for (size_t k = from; k < upTo; ++k) {
                const char16_t* feed = std::find(unit, end, u'\n');
                if (feed == end) return EachPair(lead, row);
                row[kFirstTrail + k] = feed - unit == 1 ? *unit : 0;
                unit = feed + 1;
            }
            // What the pair that stopped it made goes with it; a line feed
            // there would mean the pairs before it were counted wrong.
            if (std::find(unit, end, u'\n') != end) return EachPair(lead, row);
            if (failed) row[kFirstTrail + upTo] = 0;
            from = upTo + 1;
        }
    }

private:
    // The trail bytes of Windows' two-byte code pages begin at '@'.
    static constexpr size_t kFirstTrail = 0x40;

    void EachPair(uint8_t lead, char16_t row[256])
    {
        for (size_t trail = kFirstTrail; trail < 256; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            row[trail] = Pair(pair).value_or(0);
        }
    }

    iconv_t cd_;
};

// The characters of a code page: of each byte alone, and for a two-byte
// code page of each lead byte with each trail byte. 0 marks a pair that
// names nothing (no pair of these code pages stands for U+0000).
struct Tables {
    char16_t single[256];
    bool defined[256] = {};  // iconv maps the byte on its own
    bool lead[256] = {};
    std::unique_ptr<char16_t[]> pairs;  // 256 × 256, for two-byte code pages
    // Back, for two-byte code pages: of each unit, its pair (lead << 8 |
    // trail), or 0x10000 | its byte; 0 for none. Made when first asked
    // (BytesOf): most texts are never written in one.
    mutable std::once_flag backMade;
    mutable std::unique_ptr<uint32_t[]> bytesOf;
};

std::unique_ptr<Tables> BuildTables(const Entry& entry)
{
    auto tables = std::make_unique<Tables>();
    Converter converter(entry.iconvName);
    for (int byte = 0; byte < 256; ++byte) {
        const char b = static_cast<char>(byte);
        const std::optional<char16_t> unit = converter.Alone({&b, 1});
        const bool c1 = byte >= 0x80 && byte <= 0x9F && UndefinedIsC1(entry.number);
        tables->single[byte] = unit.value_or(c1 ? char16_t(byte) : kStandIn);
        tables->defined[byte] = unit.has_value();
    }
    if (entry.kind == Kind::DoubleByte) {
        tables->pairs = std::make_unique<char16_t[]>(256 * 256);
        for (int lead = 0x80; lead < 0x100; ++lead) {
            char16_t* row = &tables->pairs[lead << 8];
            converter.Row(static_cast<uint8_t>(lead), row);
            tables->lead[lead] = std::any_of(row, row + 256, [](char16_t unit) { return unit != 0; });
        }
    }
    return tables;
}

// The first bytes that give a unit are the ones it is written with.
const uint32_t* BytesOf(const Tables& tables)
{
    std::call_once(tables.backMade, [&] {
        auto bytesOf = std::make_unique<uint32_t[]>(0x10000);
        for (int byte = 0; byte < 0x100; ++byte)
            if (tables.defined[byte] && !tables.lead[byte] && !bytesOf[tables.single[byte]])
                bytesOf[tables.single[byte]] = 0x10000 | static_cast<uint32_t>(byte);
        for (uint32_t pair = 0x8000; pair < 0x10000; ++pair)
            if (const char16_t unit = tables.pairs[pair]; unit && !bytesOf[unit]) bytesOf[unit] = pair;
        tables.bytesOf = std::move(bytesOf);
    });
    return tables.bytesOf.get();
}

// Built once per code page and kept; found again without the lock.
const Tables& TablesOf(const Entry& entry)
{
    constexpr size_t kEntries = std::size(kTable);
    const auto at = static_cast<size_t>(&entry - kTable);
    static std::array<std::atomic<const Tables*>, kEntries> found{};
    if (const Tables* tables = found[at].load(std::memory_order_acquire)) return *tables;
    static std::mutex mutex;
    static std::array<std::unique_ptr<Tables>, kEntries> built;
    const std::lock_guard lock(mutex);
    std::unique_ptr<Tables>& tables = built[at];
    if (!tables) tables = BuildTables(entry);
    found[at].store(tables.get(), std::memory_order_release);
    return *tables;
}

// Nothing, when strict, at the first byte or sequence the code page leaves
// undefined.
std::optional<std::u16string> DecodeDoubleByte(const Tables& tables, std::string_view bytes, bool strict)
{
    std::u16string text(bytes.size(), u'\0');  // no more units than bytes
    size_t units = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<uint8_t>(bytes[i]);
        if (tables.lead[byte] && i + 1 < bytes.size()) {
            if (const char16_t unit = tables.pairs[byte << 8 | static_cast<uint8_t>(bytes[i + 1])]) {
                text[units++] = unit;
                ++i;
                continue;
            }
        }
        if (strict && (tables.lead[byte] || !tables.defined[byte])) return std::nullopt;
        text[units++] = tables.lead[byte] ? kStandIn : tables.single[byte];  // a lead byte without its trail
    }
    text.resize(units);
    return text;
}

// UTF-7 as Windows reads it: '+' opens a run of base64 that ends at the
// first other character ('-' is then dropped), bits short of a unit with it;
// "+-" is '+'; units pass unchecked; any other byte is its own character.
std::u16string DecodeUtf7(std::string_view bytes)
{
    auto sextet = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::u16string text;
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < bytes.size();) {
        if (bytes[i] != '+') {
            text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i++]));
            continue;
        }
        if (++i < bytes.size() && bytes[i] == '-') {
            text += u'+';
            ++i;
            continue;
        }
        for (; i < bytes.size(); ++i) {
            const int value = sextet(bytes[i]);
            if (value < 0) {
                count = 0;
                if (bytes[i] == '-') ++i;
                break;
            }
            bits = bits << 6 | static_cast<uint32_t>(value);
            count += 6;
            if (count >= 16) {
                count -= 16;
                text += static_cast<char16_t>(bits >> count);
            }
        }
    }
    return text;
}

}  // namespace

Width WidthOf(int32_t number)
{
    const Entry* entry = Find(number);
    if (!entry) return Width::None;
    return entry->kind == Kind::SingleByte ? Width::SingleByte : Width::MultiByte;
}

std::vector<int32_t> TableNumbers()
{
    std::vector<int32_t> numbers;
    for (const Entry& e : kTable) numbers.push_back(e.number);
    return numbers;
}

int32_t AnsiCodePage()
{
    const char* codeset = nl_langinfo(CODESET);
    for (const Entry& e : kTable)
        if (strcasecmp(e.iconvName, codeset) == 0) return e.number;
    return 1252;  // Windows' own default where the locale's code set has no Windows number
}

std::u16string Decode(int32_t number, std::string_view bytes)
{
    const Entry* entry = Find(number);
    if (!entry) throw Error("Invalid code page");
    switch (entry->kind) {
    case Kind::Utf7: return DecodeUtf7(bytes);
    case Kind::Utf8: {
        // As Windows without flags: each ill-formed byte one stand-in.
        std::u16string text(bytes.size(), u'\0');
        char16_t* out = text.data();
        for (const char *p = bytes.data(), *end = p + bytes.size(); p < end;) {
            const int taken = utf8::DecodeSequence(p, end, out);
            if (taken == 0) *out++ = kStandIn;
            p += taken == 0 ? 1 : taken;
        }
        text.resize(static_cast<size_t>(out - text.data()));
        return text;
    }
    case Kind::DoubleByte: return *DecodeDoubleByte(TablesOf(*entry), bytes, false);
    case Kind::SingleByte: break;
    }
    const Tables& tables = TablesOf(*entry);
    std::u16string text(bytes.size(), u'\0');
    std::transform(bytes.begin(), bytes.end(), text.begin(),
                   [&](char byte) { return tables.single[static_cast<uint8_t>(byte)]; });
    return text;
}

std::optional<std::u16string> DecodeStrict(int32_t number, std::string_view bytes)
{
    const Entry* entry = Find(number);
    if (!entry) throw Error("Invalid code page");
    switch (entry->kind) {
    case Kind::Utf7: return DecodeUtf7(bytes);
    case Kind::Utf8: return DecodeUtf8Strict(bytes);
    case Kind::DoubleByte: return DecodeDoubleByte(TablesOf(*entry), bytes, true);
    case Kind::SingleByte: break;
    }
    // As Windows: a byte left undefined still gives its stand-in (a C1
    // control for the 125x family), which the caller can tell apart.
    const Tables& tables = TablesOf(*entry);
    if (!std::all_of(bytes.begin(), bytes.end(), [&](char byte) {
            const auto b = static_cast<uint8_t>(byte);
            return tables.defined[b] || tables.single[b] != kStandIn;
        }))
        return std::nullopt;
    return Decode(number, bytes);
}

std::optional<std::string> EncodeStrict(int32_t number, std::u16string_view text)
{
    const Entry* entry = Find(number);
    if (!entry) throw Error("Invalid code page");
    if (entry->kind == Kind::Utf8) return EncodeUtf8(text);
    if (entry->kind == Kind::SingleByte) {
        // Back through the table that decodes, so that the two agree.
        const Tables& tables = TablesOf(*entry);
        std::string bytes;
        for (char16_t unit : text) {
            const auto* at = std::find(std::begin(tables.single), std::end(tables.single), unit);
            if (at == std::end(tables.single) || unit == kStandIn) return std::nullopt;
            bytes += static_cast<char>(at - std::begin(tables.single));
        }
        return bytes;
    }
    if (entry->kind == Kind::DoubleByte) {
        const uint32_t* bytesOf = BytesOf(TablesOf(*entry));
        std::string bytes;
        bytes.reserve(text.size() * 2);
        for (char16_t unit : text) {
            const uint32_t written = unit == kStandIn ? 0 : bytesOf[unit];
            if (written == 0) return std::nullopt;
            if (written < 0x10000) bytes += static_cast<char>(written >> 8);
            bytes += static_cast<char>(written & 0xFF);
        }
        return bytes;
    }
    iconv_t cd = iconv_open(entry->iconvName, "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw Error("Invalid code page");
    std::string bytes(text.size() * 4 + 8, '\0');
    auto* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    char* out = bytes.data();
    size_t inLeft = text.size() * 2, outLeft = bytes.size();
    const bool ok = iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &out, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) return std::nullopt;
    bytes.resize(bytes.size() - outLeft);
    return bytes;
}

}  // namespace codepage
