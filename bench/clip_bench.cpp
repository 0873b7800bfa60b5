// The clipboard round trip of the hotkey (ClipGetAndCorrect with write-back,
// from opening the clipboard to closing it) on widened Cyrillic text, with
// the share of each step. Runs under Wine or on Windows.
#include "operations/clip_get_and_correct.h"
#include "operations/text_block.h"
#include "engine/correct_text.h"
#include "winlib/clipboard.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Words of Windows-1251 letters widened into units, with spaces.
std::u16string WidenedCyrillic(size_t units)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> letter(0xE0, 0xFF), wordLength(2, 9);
    std::u16string text;
    while (text.size() < units) {
        for (int i = wordLength(random); i > 0; --i) text += char16_t(letter(random));
        text += u' ';
    }
    text.resize(units);
    return text;
}

void Put(const std::u16string& text)
{
    ClipboardOpen open(Clipboard());
    Clipboard().SetAsText(text);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The steps of ClipGetAndCorrect, done one by one with the same calls.
struct Steps {
    std::vector<double> open, read, repair, write, close, whole;
};

void MeasureOnce(const std::u16string& text, Steps& steps)
{
    Put(text);
    const auto t0 = Clock::now();
    Clipboard().Open();
    const auto t1 = Clock::now();
    const HANDLE data = Clipboard().HasFormat(CF_UNICODETEXT) ? Clipboard().GetAsHandle(CF_UNICODETEXT) : nullptr;
    GlobalLockGuard lock(data);
    const std::u16string_view units = UnitsOfBlock(lock.get(), GlobalSize(data));
    const auto t2 = Clock::now();
    const Correction corrected = CorrectText(units, 1251);
    const auto t3 = Clock::now();
    const std::u16string original(units);
    lock.unlock();
    Clipboard().SetAsText(corrected.text);
    const auto t4 = Clock::now();
    Clipboard().Close();
    const auto t5 = Clock::now();
    steps.open.push_back(Ms(t0, t1));
    steps.read.push_back(Ms(t1, t2));
    steps.repair.push_back(Ms(t2, t3));
    steps.write.push_back(Ms(t3, t4));
    steps.close.push_back(Ms(t4, t5));

    Put(text);
    const auto w0 = Clock::now();
    ClipGetAndCorrect(1251, true);
    steps.whole.push_back(Ms(w0, Clock::now()));
}

}  // namespace

int main()
{
    std::printf("%-8s %13s %13s %13s %13s %13s %10s %11s\n", "size", "open", "read", "repair", "write", "close",
                "steps", "round trip");
    for (size_t bytes : {size_t(1) << 20, size_t(16) << 20}) {
        const std::u16string text = WidenedCyrillic(bytes / 2);
        Steps steps;
        for (int i = 0; i < 9; ++i) MeasureOnce(text, steps);
        const double parts[] = {Median(steps.open), Median(steps.read), Median(steps.repair), Median(steps.write),
                                Median(steps.close)};
        double total = 0;
        for (double part : parts) total += part;
        std::printf("%-8s", (std::to_string(bytes >> 20) + "MiB").c_str());
        for (double part : parts) std::printf(" %5.2fms %2.0f%%", part, 100 * part / total);
        std::printf(" %8.2fms %10.2fms\n", total, Median(steps.whole));
    }
}
