/*
 * The table pairs named byte strings with the verdict a strict UTF-8 decoder must give, so that
 * two separate checks judge the same input. Being an inline constant, it is one object however
 * many sources include it.
 */
#pragma once
// Well-formed and ill-formed UTF-8, shared by the engine test and the
// comparison with Windows' strict conversion.

#include <string>

// Strict UTF-8: what Windows' strict conversion refuses, we refuse.
struct Utf8Case {
    const char* name;
    // Held as std::string because a case may contain a zero byte: "nul" passes its length 1, where
    // a plain literal would end at the zero.
    std::string bytes;
    // E2 82 AC is U+20AC, hence true; ED A0 80 would be the surrogate U+D800, hence false.
    bool wellFormed;
};

inline const Utf8Case kUtf8Cases[] = {
    {"ascii", "abc", true},
    {"two_bytes", "\xD0\xBF", true},
    {"three_bytes", "\xE2\x82\xAC", true},
    {"four_bytes", "\xF0\x9F\x98\x80", true},
    {"highest_code_point", "\xF4\x8F\xBF\xBF", true},
    {"last_before_surrogates", "\xED\x9F\xBF", true},
    {"first_after_surrogates", "\xEE\x80\x80", true},
    {"nul", std::string("\0", 1), true},
    {"noncharacter_fffe", "\xEF\xBF\xBE", true},
    {"overlong_slash", "\xC0\xAF", false},
    {"overlong_c1", "\xC1\xBF", false},
    {"overlong_three", "\xE0\x80\xAF", false},
    {"overlong_four", "\xF0\x80\x80\xAF", false},
    {"surrogate_high", "\xED\xA0\x80", false},
    {"surrogate_low", "\xED\xBF\xBF", false},
    {"above_10ffff", "\xF4\x90\x80\x80", false},
    {"lead_f5", "\xF5\x80\x80\x80", false},
    {"lead_ff", "\xFF", false},
    {"stray_continuation", "a\x80z", false},
    {"truncated_two", "\xD0", false},
    {"truncated_three", "\xE2\x82", false},
    {"truncated_four", "\xF0\x9F\x98", false},
    {"bad_second_continuation", "\xE2\x82\x41", false},
    {"bad_third_continuation", "\xF0\x9F\x41\x80", false},
    {"latin1_e9_at_end", "caf\xE9", false},
};

