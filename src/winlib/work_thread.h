#pragma once
// One piece of work at a time off the window's thread, so that the window
// keeps answering while it runs. The work returns what is to be done with
// its result on the window's thread; the window is told with a posted
// message, on which it calls Finish. An error in the work is carried to
// Finish and thrown there, where the window procedure hands it on to the
// standard error report: no exception leaves the thread.

#include <windows.h>

#include <exception>
#include <functional>
#include <thread>

class WorkThread {
public:
    using Finisher = std::function<void()>;
    using Work = std::function<Finisher()>;

    // doneMessage: what the window is sent when the work is done.
    explicit WorkThread(UINT doneMessage) : doneMessage_(doneMessage) {}
    ~WorkThread();  // waits for the work running, if any
    WorkThread(const WorkThread&) = delete;
    WorkThread& operator=(const WorkThread&) = delete;

    // From the start of a work until its Finish.
    bool Busy() const { return thread_.joinable(); }
    UINT DoneMessage() const { return doneMessage_; }
    // Starts the work; false, and nothing started, while another one runs.
    bool Start(HWND window, Work work);
    // Call on the done message: runs the work's finisher, or throws its error.
    void Finish();

private:
    UINT doneMessage_;
    std::thread thread_;
    Finisher finisher_;
    std::exception_ptr error_;
};
