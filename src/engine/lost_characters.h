#pragma once
// Characters whose bytes were lost on the way, given as U+FFFD in a repair,
// and what they may have been. Where one byte of a character was lost, it
// was one the code page leaves undefined, which leaves a handful of
// characters: с, э or я for Cyrillic's D1 (1252 drops 81, 8D, 8F); ” among
// E2 80's (9D).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The text with each lost character the likeliest of those it may have been
// (`lostMayBe`, one for each U+FFFD in order; empty where it is not known):
// the one that makes its word, with a neighbour beyond it, cost the least.
std::u16string WithLikeliestLost(std::u16string_view text, const std::vector<std::u16string>& lostMayBe);

// Gives the lost characters in place of their U+FFFD where the text's words
// tell every one (one of those it may have been, of the text's scripts,
// makes its word far more plausible than any other); returns how many are
// left unknown: none, or all (all, too, for a text that lost more than a
// few hundred). `lostMayAlsoBe`: more each may have been
// (misreading.h's Undone).
size_t TellLost(std::u16string& text, const std::vector<std::u16string>& lostMayBe,
                const std::vector<std::u16string>& lostMayAlsoBe);
