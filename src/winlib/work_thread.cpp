/*
 * Runs one work on a thread and hands its finisher or exception to Finish through two fields,
 * which Finish reads after the join.
 */
#include "work_thread.h"

#include <utility>

WorkThread::~WorkThread()
{
    if (thread_.joinable()) thread_.join();
}

bool WorkThread::Start(HWND window, Work work)
{
    if (Busy()) return false;
    finisher_ = nullptr;
    error_ = nullptr;
    thread_ = std::thread([this, window, work = std::move(work)] {
        try {
            finisher_ = work();
        } catch (...) {
            error_ = std::current_exception();
        }
        PostMessageW(window, doneMessage_, 0, 0);
    });
    return true;
}

void WorkThread::Finish()
{
    if (!thread_.joinable()) return;
    thread_.join();  // done already: it posted the message last
    // The thread is joined and the fields emptied before the finisher runs, so it may call Start
    // again.
    const Finisher finisher = std::move(finisher_);
    finisher_ = nullptr;
    if (const std::exception_ptr error = std::exchange(error_, nullptr)) std::rethrow_exception(error);
    if (finisher) finisher();
}
