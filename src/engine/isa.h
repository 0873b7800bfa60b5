#pragma once
// The instruction sets the fast paths choose between, asked of the
// processor once. SSE2 is the floor: every machine that runs the program
// has it.

namespace isa {

// Avx512: AVX-512 with its byte and word instructions (BW) and compress
// (VBMI2), as Ice Lake and Zen 4 have them.
enum class Level { Sse2, Ssse3, Avx2, Avx512 };

// The highest level this processor (and its system) runs.
Level Machine();

// The level the fast paths use: the machine's, or lower where a test has
// asked for it, so that each path is tried on a machine that has them all.
Level Used();
void Limit(Level highest);

}  // namespace isa
