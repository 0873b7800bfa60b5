/*
 * Loads one side of the corpus into memory as UTF-16, a text for each non-empty line, grouped by
 * the language in the file's name. The two converters are written out by hand, so the header needs
 * nothing beyond the standard library.
 */
#pragma once
// The texts that eval/corpus.py wrote: one file a language and side.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corpus {

// Expects well-formed UTF-8: the length comes from the lead byte alone, and continuation bytes are
// not checked.
inline std::u16string FromUtf8(const std::string& bytes)
{
    std::u16string text;
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
        // bytes. D0 96 gives 0x10, then 0x10 << 6 | 0x16 = U+0416.
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length && i + k < bytes.size(); ++k) c = c << 6 | (bytes[i + k] & 0x3F);
        i += length;
        if (c >= 0x10000) {
            // Beyond U+FFFF a surrogate pair is needed: U+1F600 becomes D83D DE00.
            text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(c);
        }
    }
    return text;
}

inline std::string ToUtf8(std::u16string_view text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Joins a surrogate pair and steps over its second half, which is taken to be a low
        // surrogate. A high surrogate at the very end is encoded alone, as three bytes.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | c >> 6), bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | c >> 12), bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | c >> 18), bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F)), bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

struct Language {
    std::string name;
    std::vector<std::u16string> texts;
};

// Every language of a side ("tune" or "measure"), by name.
inline std::vector<Language> Read(const std::filesystem::path& folder, const std::string& side)
{
    std::vector<Language> languages;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        const std::string suffix = "." + side + ".txt";
        // With side "tune", "ru.tune.txt" gives the language "ru"; a file named by the suffix
        // alone is skipped, as its language would be empty.
        if (file.size() <= suffix.size() || file.substr(file.size() - suffix.size()) != suffix) continue;
        Language language{file.substr(0, file.size() - suffix.size()), {}};
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) language.texts.push_back(FromUtf8(line));
        languages.push_back(std::move(language));
    }
    // Directory order is unspecified, so sorting keeps the result the same from one machine to
    // another.
    std::sort(languages.begin(), languages.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return languages;
}

}  // namespace corpus
