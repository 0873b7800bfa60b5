#include "line_fixer.h"

#include "base/error.h"
#include "engine/auto_repair.h"
#include "engine/correct_text.h"
#include "engine/misreading.h"
#include "engine/unicode.h"

#include <cstring>

bool IsAscii(std::string_view bytes)
{
    // Eight bytes a step: most lines of most files are ASCII.
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & 0x8080808080808080u) return false;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    return true;
}

LineFixer::LineFixer(std::optional<int32_t> codePage) : codePage_(codePage)
{
    if (!codePage_) return;  // no misreading makes anything of ASCII alone (see CouldBeMisread)
    // Looked up once, so that a number that names no code page fails at once.
    std::u16string ascii(128, u'\0');
    for (char16_t c = 0; c < 128; ++c) ascii[c] = c;
    try {
        keepsAscii_ = CorrectText(ascii, *codePage_).text == ascii;
    } catch (const Error&) {
        throw Error("there is no code page " + std::to_string(*codePage_));
    }
    misreading_ = CodePageName(*codePage_) + " read as Latin-1";
}

void LineFixer::Prepare() { PrepareCodePages(); }

LineFixer::Outcome LineFixer::Fix(std::string_view line)
{
    if (IsAscii(line)) {
        if (keepsAscii_) return Outcome::Unchanged;
        units_.assign(line.begin(), line.end());
    } else if (!DecodeUtf8StrictInto(line, units_)) {
        return Outcome::NotUtf8;
    }
    return codePage_ ? CorrectAsTold() : Repair();
}

LineFixer::Outcome LineFixer::Repair()
{
    const AutoRepair repair = RepairAutomatically(units_);
    if (repair.verdict != Verdict::Repaired || !EncodeUtf8Into(repair.text, repaired_)) return Outcome::Unchanged;
    misreading_ = Describe(repair.layers);
    lost_ = repair.lost;
    return Outcome::Repaired;
}

LineFixer::Outcome LineFixer::CorrectAsTold()
{
    const Correction correction = CorrectText(units_, *codePage_);
    if (correction.unicode || correction.text == units_) return Outcome::Unchanged;
    // Strict UTF-8 gives nothing for bytes that are not UTF-8: the line is
    // kept rather than lost.
    // (UTF-16 is taken unvalidated: a lone surrogate is no text either.)
    if (correction.text.empty() || !EncodeUtf8Into(correction.text, repaired_)) return Outcome::Unreadable;
    lost_ = 0;
    return Outcome::Repaired;
}
