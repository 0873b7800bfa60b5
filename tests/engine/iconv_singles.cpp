// Writes how the iconv build decodes each single byte in every code page of
// its table, one line a code page: the number, then 256 fields of hex units
// joined by '+', or '-' where a byte gives nothing.
#include "engine/codepage.h"
#include "engine/codepage_iconv.h"

#include <cstdio>

int main()
{
    for (int32_t number : codepage::TableNumbers()) {
        std::printf("%d", number);
        for (int byte = 0; byte < 256; ++byte) {
            const std::u16string text = codepage::Decode(number, std::string(1, char(byte)));
            std::printf(text.empty() ? " -" : " ");
            for (size_t i = 0; i < text.size(); ++i) std::printf(i ? "+%04X" : "%04X", unsigned(text[i]));
        }
        std::printf("\n");
    }
}
