#pragma once
// The instruction sets the fast paths choose between, asked of the
// processor once. SSE2 is the floor: every machine that runs the program
// has it.

namespace isa {

enum class Level { Sse2, Ssse3, Avx2 };

// The highest level this processor (and its system) runs.
Level Machine();

// The level the fast paths use: the machine's, or lower where a test has
// asked for it, so that each path is tried on a machine that has them all.
Level Used();
void Limit(Level highest);

}  // namespace isa
