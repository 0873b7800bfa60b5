// CorrectText over arbitrary units and code-page numbers. The first four
// bytes choose the code page (mostly one that exists, sometimes any number
// at all, negative and absurd ones included); the rest are the units. With
// bit 30 of those bytes set, the next four give a unit above U+00FF and its
// place, and the units are repeated into a text longer than the ends that
// CorrectText looks at first, so that the unit can hide in the middle.
// CorrectText runs on every instruction set the machine has.
#include "engine/correct_text.h"
#include "engine/isa.h"
#include "base/error.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int32_t kCodePages[] = {1251, 1252, 866, 20866, 21866, 28595, 28597, 864, 874, 1255, 1258,
                              10000, 10007, 437, 65001, 65000, 932, 936, 949, 950, 1200, 1201, 0};

int32_t CodePage(uint32_t selector)
{
    if (selector >> 31) return static_cast<int32_t>(selector << 1);  // any number at all
    return kCodePages[selector % std::size(kCodePages)];
}

constexpr size_t kLongText = 4 * 2048 + 1;

std::u16string LongText(std::u16string_view pattern, uint16_t highUnit, uint16_t place)
{
    std::u16string units;
    if (pattern.empty()) pattern = u"a";
    while (units.size() < kLongText) units += pattern;
    units[place * units.size() / 0x10000] = static_cast<char16_t>(std::max<uint16_t>(highUnit, 0x100));
    return units;
}

struct Outcome {
    bool failed = false;
    std::string error;
    Correction correction;
    bool operator==(const Outcome& other) const
    {
        return failed == other.failed && error == other.error && correction.text == other.correction.text &&
               correction.unicode == other.correction.unicode;
    }
};

Outcome Run(Correction (*correct)(std::u16string_view, int32_t), std::u16string_view units, int32_t codePage)
{
    Outcome outcome;
    try {
        outcome.correction = correct(units, codePage);
    } catch (const Error& e) {
        outcome.failed = true;
        outcome.error = e.what();
    }
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    uint32_t selector;
    std::memcpy(&selector, data, 4);
    const int32_t codePage = CodePage(selector);
    data += 4, size -= 4;
    std::u16string units;
    if (selector >> 30 & 1) {
        if (size < 4) return 0;
        uint16_t highUnit, place;
        std::memcpy(&highUnit, data, 2);
        std::memcpy(&place, data + 2, 2);
        data += 4, size -= 4;
        std::u16string pattern(size / 2, u'\0');
        std::memcpy(pattern.data(), data, pattern.size() * 2);
        units = LongText(pattern, highUnit, place);
    } else {
        units.resize(size / 2);
        std::memcpy(units.data(), data, units.size() * 2);
    }

    const Outcome plain = Run(CorrectTextPlain, units, codePage);
    Outcome fast;
    for (isa::Level level : {isa::Level::Sse2, isa::Level::Ssse3, isa::Level::Avx2, isa::Level::Avx512}) {
        if (level > isa::Machine()) break;
        isa::Limit(level);
        fast = Run(CorrectText, units, codePage);
        if (!(fast == plain)) std::abort();  // the fast paths agree with the plain rule
    }
    if (fast.failed) {
        if (fast.error != "Invalid code page") std::abort();
        return 0;
    }
    const Correction& c = fast.correction;
    if (c.unicode && c.text != units) std::abort();                    // genuine Unicode comes back as it was
    if (!c.unicode && c.text.size() > units.size()) std::abort();      // at most one unit per byte
    bool anyHigh = false;
    for (char16_t unit : units) anyHigh |= unit > 0xFF;
    if (c.unicode != anyHigh) std::abort();
    return 0;
}
