#pragma once
// Watches for message boxes of this process from a second thread, notes what
// each showed, and answers it with OK, so that a test can go through code
// that shows a real modal message box.

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SeenMessageBox {
    std::wstring caption;
    std::wstring text;
    bool hasIcon;
};

// A visible message box of the given process, or null; and what it shows.
HWND FindMessageBox(DWORD processId);
SeenMessageBox Describe(HWND box);

class MessageBoxWatcher {
public:
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    std::vector<SeenMessageBox> Seen();

private:
    void Watch();

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<SeenMessageBox> seen_;
    std::thread thread_;
};
