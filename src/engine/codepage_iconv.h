#pragma once
// What only the iconv build of the code-page seam offers: its table's keys.

#include <cstdint>
#include <vector>

namespace codepage {
std::vector<int32_t> TableNumbers();
}
