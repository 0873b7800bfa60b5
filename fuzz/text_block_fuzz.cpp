// Cutting the units out of a raw clipboard block of any size: odd sizes, no
// terminator, bytes after it.
#include "operations/text_block.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A block of its own, aligned as the clipboard's are, of exactly `size` bytes.
    std::unique_ptr<char16_t[]> block(new char16_t[size / 2 + 1]);
    std::memcpy(block.get(), data, size);
    const std::u16string_view units = UnitsOfBlock(block.get(), size);

    if (units.size() > size / 2) std::abort();                                      // inside the block
    if (units.data() != block.get()) std::abort();                                  // from its start
    if (units.find(u'\0') != std::u16string_view::npos) std::abort();               // no NUL inside
    if (units.size() < size / 2 && block[units.size()] != u'\0') std::abort();      // cut at the first NUL
    return 0;
}
