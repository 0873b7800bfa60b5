// The seam's conversion over arbitrary bytes in every code page it knows.
// The first byte chooses the code page, the second where a line break goes
// in; a line break is never part of a pair or a base64 run, so the bytes on
// either side must decode as they do alone: nothing lost, merged or moved.
#include "engine/codepage.h"
#include "engine/codepage_iconv.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<int32_t> codePages = codepage::TableNumbers();
    if (size < 2) return 0;
    const int32_t codePage = codePages[data[0] % codePages.size()];
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t cut = bytes.empty() ? 0 : data[1] % (bytes.size() + 1);
    const std::string before = bytes.substr(0, cut), after = bytes.substr(cut);

    const std::u16string whole = codepage::Decode(codePage, bytes);
    if (whole.size() > bytes.size()) std::abort();  // never more units than bytes
    if (codepage::Decode(codePage, before + "\n" + after) !=
        codepage::Decode(codePage, before) + u"\n" + codepage::Decode(codePage, after))
        std::abort();
    return 0;
}
