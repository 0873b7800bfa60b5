// Code-page conversion through the C library's iconv, for building and testing
// the engine away from Windows. Keys are Windows code-page numbers.
#include "codepage.h"
#include "codepage_iconv.h"

#include "error.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

static_assert(std::endian::native == std::endian::little, "iconv writes UTF-16LE into char16_t");

namespace codepage {
namespace {

struct Entry {
    int32_t number;
    const char* iconvName;
    bool singleByte = true;  // false also where iconv composes characters across bytes
};

constexpr Entry kTable[] = {
    {437, "IBM437"},   {737, "CP737"},    {775, "IBM775"},   {850, "IBM850"},
    {852, "IBM852"},   {855, "IBM855"},   {857, "IBM857"},   {860, "IBM860"},
    {861, "IBM861"},   {862, "IBM862"},   {863, "IBM863"},   {864, "IBM864"},
    {865, "IBM865"},   {866, "IBM866"},   {869, "IBM869"},   {874, "CP874"},
    {932, "CP932", false},    {936, "CP936", false},    {949, "CP949", false},    {950, "CP950", false},
    {1250, "CP1250"},  {1251, "CP1251"},  {1252, "CP1252"},  {1253, "CP1253"},
    {1254, "CP1254"},  {1255, "CP1255", false},  {1256, "CP1256"},  {1257, "CP1257"},
    {1258, "CP1258", false},  {10000, "MACINTOSH"}, {10007, "CP10007"},
    {20127, "ANSI_X3.4-1968"}, {20866, "KOI8-R"}, {21866, "KOI8-U"},
    {28591, "ISO-8859-1"}, {28592, "ISO-8859-2"}, {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"}, {28595, "ISO-8859-5"}, {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"}, {28598, "ISO-8859-8"}, {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"},
    {65000, "UTF-7", false},  {65001, "UTF-8", false},
};

const Entry* Find(int32_t number)
{
    const auto it = std::find_if(std::begin(kTable), std::end(kTable),
                                 [number](const Entry& e) { return e.number == number; });
    return it == std::end(kTable) ? nullptr : it;
}

// An open iconv descriptor to UTF-16LE.
class Converter {
public:
    explicit Converter(const char* from) : cd_(iconv_open("UTF-16LE", from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw Error("Invalid code page");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts what it can; returns 0, or the errno that stopped it.
    int Convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft)
    {
        auto* src = const_cast<char*>(in);
        const size_t result = iconv(cd_, in ? &src : nullptr, &inLeft, &out, &outLeft);
        in = src;
        return result == static_cast<size_t>(-1) ? errno : 0;
    }

private:
    iconv_t cd_;
};

}  // namespace

bool Exists(int32_t number) { return Find(number) != nullptr; }

bool IsSingleByte(int32_t number)
{
    const Entry* entry = Find(number);
    return entry && entry->singleByte;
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
    Converter converter(entry->iconvName);

    std::u16string text(bytes.size() + 8, u'\0');
    size_t used = 0;  // units written
    const char* in = bytes.data();
    size_t inLeft = bytes.size();
    for (bool flushed = false; !flushed;) {
        auto* out = reinterpret_cast<char*>(text.data() + used);
        size_t outLeft = (text.size() - used) * sizeof(char16_t);
        const char* from = inLeft > 0 ? in : nullptr;  // null: flush the shift state
        const int error = converter.Convert(from, inLeft, out, outLeft);
        if (from) in = from;
        used = text.size() - outLeft / sizeof(char16_t);
        if (error == E2BIG || text.size() - used < 2) {
            text.resize(text.size() * 2);
        } else if (error == EILSEQ || error == EINVAL) {
            // An unmapped byte, or a sequence cut short at the end: one
            // replacement character, then go on after that byte.
            text[used++] = u'\uFFFD';
            ++in;
            --inLeft;
        } else if (error != 0) {
            throw Error("Cannot convert text");
        } else {
            flushed = from == nullptr;
        }
    }
    text.resize(used);
    return text;
}

}  // namespace codepage
