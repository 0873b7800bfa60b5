#include "judges.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Lines a thread takes at a time: enough that taking them costs nothing
// beside judging them, few enough that the threads end together.
constexpr size_t kShare = 16;

}  // namespace

Judges::Judges(std::optional<int32_t> codePage, unsigned threads) : prepared_(codePage.has_value())
{
    fixers_.reserve(std::max(threads, 1u));
    for (unsigned i = 0; i < std::max(threads, 1u); ++i) fixers_.emplace_back(codePage);
}

void Judges::Judge(std::span<const std::string_view> lines, std::vector<Judged>& judged)
{
    judged.resize(lines.size());
    std::atomic<size_t> next = 0;
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto judge = [&](LineFixer& fixer, bool prepare) {
        try {
            if (prepare) LineFixer::Prepare();
            for (size_t from; (from = next.fetch_add(kShare)) < lines.size();) {
                for (size_t i = from; i < std::min(from + kShare, lines.size()); ++i) {
                    Judged& out = judged[i];
                    out.outcome = fixer.Fix(lines[i]);
                    if (out.outcome != LineFixer::Outcome::Repaired) continue;
                    out.text.assign(fixer.Text());
                    out.misreading = fixer.Misreading();
                    out.lost = fixer.Lost();
                }
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
            next = lines.size();  // the others stop too
        }
    };
    // ASCII lines take no time: threads only for lines beyond it, and one
    // for the first of them however few, to make the tables meanwhile.
    const size_t beyondAscii =
        static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](std::string_view l) { return !IsAscii(l); }));
    const size_t wanted = std::max(beyondAscii / kShare, !prepared_ && beyondAscii > 0 ? size_t{1} : 0);
    const size_t helpers = std::min(fixers_.size() - 1, wanted);
    {
        std::vector<std::jthread> threads;
        for (size_t t = 1; t <= helpers; ++t) {
            try {
                // The first batch's first helper makes the code pages' tables
                // before it takes lines, while this thread loads the model.
                threads.emplace_back(judge, std::ref(fixers_[t]), t == 1 && !prepared_);
                prepared_ = true;
            } catch (const std::system_error&) {
                break;  // the threads there are do it all the same
            }
        }
        judge(fixers_[0], false);
    }  // joined
    if (failure) std::rethrow_exception(failure);
}

unsigned MachineThreads()
{
    return std::max(std::thread::hardware_concurrency(), 1u);
}
