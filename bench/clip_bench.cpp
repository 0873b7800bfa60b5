// The hotkey's clipboard round trip (ClipGetAndCorrect with write-back, as
// the hotkey calls it) on widened Cyrillic text, step by step, beside the
// clipboard's floor: a plain write and a plain read of the same text, no
// repair. Prints "ratio hotkey-<size> <round trip / floor>" and, at 64 MiB,
// the peak of the process's memory during one round trip beyond what it
// held before, in copies of the text: "memory hotkey-<size> <copies>".
// Runs under Wine or on Windows.
#include "operations/clip_get_and_correct.h"
#include "operations/clip_undo.h"
#include "operations/text_block.h"
#include "engine/correct_text.h"
#include "winlib/clipboard.h"

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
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

struct Steps {
    std::vector<double> open, read, repair, keep, write, close, whole, floorWrite, floorRead;
};

// The steps of ClipGetAndCorrect, done one by one with the same calls.
void MeasureSteps(const std::u16string& text, Steps& steps)
{
    Put(text);
    const auto t0 = Clock::now();
    Clipboard().Open();
    const auto t1 = Clock::now();
    const HANDLE data = Clipboard().HasFormat(CF_UNICODETEXT) ? Clipboard().GetAsHandle(CF_UNICODETEXT) : nullptr;
    GlobalLockGuard lock(data);
    const std::u16string_view units = UnitsOfBlock(lock.get(), GlobalSize(data));
    const auto t2 = Clock::now();
    ClipboardTextBlock block(units.size());
    const size_t length = CorrectTextInto(units, 1251, block.Units())->length;
    const auto t3 = Clock::now();
    std::u16string original = CopyForUndo(units);
    const auto t4 = Clock::now();
    lock.unlock();
    ReplaceClipText(std::move(original), std::move(block).Finish(length));
    const auto t5 = Clock::now();
    Clipboard().Close();
    const auto t6 = Clock::now();
    steps.open.push_back(Ms(t0, t1));
    steps.read.push_back(Ms(t1, t2));
    steps.repair.push_back(Ms(t2, t3));
    steps.keep.push_back(Ms(t3, t4));
    steps.write.push_back(Ms(t4, t5));
    steps.close.push_back(Ms(t5, t6));
}

void MeasureWhole(const std::u16string& text, Steps& steps)
{
    Put(text);
    const auto t0 = Clock::now();
    ClipGetAndCorrect(1251, true, false);
    steps.whole.push_back(Ms(t0, Clock::now()));
}

// The floor: the same text written, then read, with nothing done to it.
void MeasureFloor(const std::u16string& text, Steps& steps)
{
    Put(u"");
    const auto t0 = Clock::now();
    Put(text);
    const auto t1 = Clock::now();
    {
        ClipboardOpen open(Clipboard());
        const HANDLE data = Clipboard().GetAsHandle(CF_UNICODETEXT);
        GlobalLockGuard lock(data);
        volatile size_t size = UnitsOfBlock(lock.get(), GlobalSize(data)).size();
        (void)size;
    }
    const auto t2 = Clock::now();
    steps.floorWrite.push_back(Ms(t0, t1));
    steps.floorRead.push_back(Ms(t1, t2));
}

// Memory the process has touched: every copy of the text is written whole.
size_t ResidentBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

// The most memory the process holds during one round trip beyond what it
// held before, sampled every millisecond, in copies of the text.
double PeakCopies(const std::u16string& text)
{
    Put(text);
    const size_t before = ResidentBytes();
    std::atomic<bool> done{false};
    std::atomic<size_t> peak{before};
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), ResidentBytes());
            Sleep(1);
        }
    });
    ClipGetAndCorrect(1251, true, false);
    peak = std::max(peak.load(), ResidentBytes());
    done = true;
    sampler.join();
    return static_cast<double>(peak - before) / static_cast<double>(text.size() * 2);
}

std::string SizeName(size_t bytes)
{
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + "MiB" : std::to_string(bytes >> 10) + "KiB";
}

}  // namespace

int main()
{
    const size_t sizes[] = {size_t(1) << 10, size_t(1) << 20, size_t(64) << 20};
    std::vector<std::string> ratios, memories;
    std::printf("%-7s %15s %15s %15s %15s %15s %15s %10s %10s %10s\n", "size", "open", "read", "repair", "keep",
                "write", "close", "steps", "round trip", "floor");
    for (size_t bytes : sizes) {
        const std::u16string text = WidenedCyrillic(bytes / 2);
        // Pages the heap already holds blur the count below 64 MiB.
        const double copies = bytes >= (size_t(64) << 20) ? PeakCopies(text) : -1;
        Steps steps;
        const int repetitions = bytes > (1u << 24) ? 5 : 9;
        for (int i = 0; i < repetitions; ++i) {
            // Interleaved, so that the machine's changing load falls on all alike.
            MeasureFloor(text, steps);
            MeasureWhole(text, steps);
            MeasureSteps(text, steps);
        }
        const double parts[] = {Median(steps.open),  Median(steps.read),  Median(steps.repair),
                                Median(steps.keep),  Median(steps.write), Median(steps.close)};
        double total = 0;
        for (double part : parts) total += part;
        const double whole = Median(steps.whole);
        const double floor = Median(steps.floorWrite) + Median(steps.floorRead);
        std::printf("%-7s", SizeName(bytes).c_str());
        for (double part : parts) std::printf(" %8.2fms %3.0f%%", part, 100 * part / total);
        std::printf(" %8.2fms %8.2fms %8.2fms\n", total, whole, floor);
        char line[96];
        std::snprintf(line, sizeof line, "ratio hotkey-%s %.2f", SizeName(bytes).c_str(), whole / floor);
        ratios.push_back(line);
        std::snprintf(line, sizeof line, "memory hotkey-%s %.2f", SizeName(bytes).c_str(), copies);
        if (copies >= 0) memories.push_back(line);
    }
    std::printf("\n");
    for (const std::string& line : ratios) std::printf("%s\n", line.c_str());
    for (const std::string& line : memories) std::printf("%s\n", line.c_str());
}
