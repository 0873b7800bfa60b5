// CorrectText beside memcpy of the same input (the limit) and the obvious
// implementation, in one run: prints a table and one line per case,
// "ratio <case> <CorrectText median / memcpy median>"; then the automatic
// repair beside CorrectText told the right code page, on the same text:
// "ratio auto-<case> <RepairAutomatically median / CorrectText median>",
// also on content made to cost it most (right accented words, random
// Latin-1, random UTF-8 pairs, Chinese misread with no ASCII to cut it
// at); and of each size the worst of them: "ratio auto-worst-<size>".
#include "engine/auto_repair.h"
#include "engine/correct_text.h"
#include "engine/isa.h"
#include "inputs.h"
#include "obvious.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

// ---- allocation accounting, for the peak memory of one call ----

namespace {
std::atomic<size_t> liveBytes{0}, peakBytes{0};
}

void* operator new(size_t size)
{
    auto* block = static_cast<size_t*>(std::malloc(size + 16));
    if (!block) throw std::bad_alloc();
    *block = size;
    const size_t live = liveBytes += size;
    for (size_t peak = peakBytes; live > peak && !peakBytes.compare_exchange_weak(peak, live);) {}
    return reinterpret_cast<char*>(block) + 16;
}
void operator delete(void* p) noexcept
{
    if (!p) return;
    auto* block = reinterpret_cast<size_t*>(static_cast<char*>(p) - 16);
    liveBytes -= *block;
    std::free(block);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

struct Case {
    std::string name;  // e.g. cp1251-64MiB
    std::u16string units;
    int32_t codePage;
    const char* iconvName;
};

std::string SizeName(size_t bytes)
{
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + "MiB" : std::to_string(bytes >> 10) + "KiB";
}

std::vector<Case> MakeCases()
{
    std::vector<Case> cases;
    for (size_t bytes : {size_t(1) << 10, size_t(1) << 20, size_t(64) << 20}) {
        const size_t units = bytes / 2;
        const std::string size = SizeName(bytes);
        const std::u16string cyrillic = CyrillicProse(units);
        cases.push_back({"cp1251-" + size, Widen(Encode(cyrillic, "CP1251", units)), 1251, "CP1251"});
        cases.push_back({"cp65001-" + size, Widen(Encode(cyrillic, "UTF-8", units)), 65001, "UTF-8"});
        cases.push_back({"cp932-" + size, Widen(Encode(JapaneseProse(units), "CP932", units)), 932, "CP932"});
        Case first = cases[cases.size() - 3];
        first.name = "unicode-first-" + size;
        first.units.front() = u'Ж';
        Case last = first;
        last.name = "unicode-last-" + size;
        last.units.front() = cases[cases.size() - 3].units.front();
        last.units.back() = u'Ж';
        Case middle = first;
        middle.name = "unicode-middle-" + size;
        middle.units.front() = last.units.front();
        middle.units[units / 2] = u'Ж';
        cases.push_back(first);
        cases.push_back(last);
        cases.push_back(middle);
    }
    for (size_t bytes : {size_t(1) << 20, size_t(64) << 20}) {
        const size_t units = bytes / 2;
        const std::string size = SizeName(bytes);
        for (auto& [name, text] : HardTexts(units))
            cases.push_back({"hard-" + name + "-" + size, std::move(text), 1251, "CP1251"});
    }
    return cases;
}

// The automatic repair is measured on text that is misread (the repair of
// the others is the ratio above) and on the content that costs it most.
bool AutoCase(const Case& c) { return !c.name.starts_with("unicode"); }

// Collects the median real time of each benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;  // seconds
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime() / 1e6;  // microseconds
    }
};

// BENCH_ISA=sse2|ssse3|avx2 measures the loops a lesser processor takes.
void LimitInstructionSet()
{
    const char* const names[] = {"sse2", "ssse3", "avx2", "avx512"};
    const char* wanted = std::getenv("BENCH_ISA");
    for (int level = 0; wanted && level < 4; ++level)
        if (std::strcmp(wanted, names[level]) == 0) isa::Limit(static_cast<isa::Level>(level));
    std::printf("instruction set: %s\n", names[static_cast<int>(isa::Used())]);
}

}  // namespace

int main(int argc, char** argv)
{
    LimitInstructionSet();
    std::vector<Case> cases = MakeCases();
    for (const Case& c : cases) {
        const double bytes = c.units.size() * 2.0;
        const int repetitions = bytes > (1 << 24) ? 9 : 15;
        auto add = [&](const std::string& what, auto body) {
            benchmark::RegisterBenchmark((what + "/" + c.name).c_str(), [&c, body, bytes](benchmark::State& state) {
                for (auto _ : state) body(c);
                state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
            })->Repetitions(repetitions)->ReportAggregatesOnly(true)->MinTime(0.1)->Unit(benchmark::kMicrosecond);
        };
        add("memcpy", [](const Case& c) {
            std::unique_ptr<char16_t[]> copy(new char16_t[c.units.size()]);
            std::memcpy(copy.get(), c.units.data(), c.units.size() * 2);
            benchmark::DoNotOptimize(copy.get());
        });
        add("CorrectText", [](const Case& c) { benchmark::DoNotOptimize(CorrectText(c.units, c.codePage)); });
        add("obvious", [](const Case& c) { benchmark::DoNotOptimize(ObviousCorrect(c.units, c.iconvName)); });
        if (AutoCase(c))
            add("auto", [](const Case& c) { benchmark::DoNotOptimize(RepairAutomatically(c.units)); });
    }

    // Repetitions of different cases interleave, so that the machine's
    // changing load falls on all of them alike.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-22s %10s %12s %12s %10s %10s\n", "case", "size", "time (us)", "MB/s", "/memcpy", "/obvious");
    for (const Case& c : cases) {
        const double ours = reporter.medians["CorrectText/" + c.name];
        const double limit = reporter.medians["memcpy/" + c.name];
        const double obvious = reporter.medians["obvious/" + c.name];
        if (ours == 0 || limit == 0) continue;
        std::printf("%-22s %10zu %12.1f %12.0f %10.2f %10.2f\n", c.name.c_str(), c.units.size() * 2, ours * 1e6,
                    c.units.size() * 2 / ours / 1e6, ours / limit, ours / obvious);
    }
    std::printf("\n");
    for (const Case& c : cases) {
        const double ours = reporter.medians["CorrectText/" + c.name];
        const double limit = reporter.medians["memcpy/" + c.name];
        if (ours > 0 && limit > 0) std::printf("ratio %s %.2f\n", c.name.c_str(), ours / limit);
    }

    std::printf("\n%-22s %12s %12s\n", "automatic repair", "time (us)", "/CorrectText");
    for (const Case& c : cases) {
        const double automatic = reporter.medians["auto/" + c.name];
        const double told = reporter.medians["CorrectText/" + c.name];
        if (automatic > 0 && told > 0)
            std::printf("%-22s %12.1f %12.2f\n", c.name.c_str(), automatic * 1e6, automatic / told);
    }
    std::map<std::string, double> worst;  // of each size
    for (const Case& c : cases) {
        const double automatic = reporter.medians["auto/" + c.name];
        const double told = reporter.medians["CorrectText/" + c.name];
        if (automatic <= 0 || told <= 0) continue;
        std::printf("ratio auto-%s %.2f\n", c.name.c_str(), automatic / told);
        double& most = worst[SizeName(c.units.size() * 2)];
        most = std::max(most, automatic / told);
    }
    for (const auto& [size, ratio] : worst) std::printf("ratio auto-worst-%s %.2f\n", size.c_str(), ratio);

    std::printf("\npeak memory of one 64 MiB call beyond its input and output, in bytes:\n");
    for (const Case& c : cases) {
        if (c.units.size() * 2 < (size_t(64) << 20)) continue;
        peakBytes = liveBytes.load();
        const size_t before = liveBytes;
        Correction result = CorrectText(c.units, c.codePage);
        const size_t output = result.text.capacity() * 2;
        std::printf("memory %s %zd\n", c.name.c_str(), static_cast<ssize_t>(peakBytes - before - output));
    }
}
