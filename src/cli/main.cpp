// cpfix: the repair of mojibake for files and pipes (see options.cpp's help).
#include "base/error.h"
#include "cpfix_version.h"
#include "options.h"
#include "os_file.h"
#include "run.h"

#include <csignal>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

int Main(const std::vector<std::string>& arguments)
{
    os::File standardError = os::File::Open(os::File::Standard::Error);
    auto say = [&](const std::string& text) {
        try {
            standardError.Write(text.data(), text.size());
        } catch (...) {
            // Standard error itself failed: the exit status is all that is left.
        }
    };
    Options options;
    try {
        options = ParseOptions(arguments);
    } catch (const Error& error) {
        say("cpfix: " + std::string(error.what()) + "\nTry 'cpfix --help'.\n");
        return kExitTrouble;
    }
    try {
        if (options.help || options.version) {
            const std::string text = options.help ? std::string(kHelp) : "cpfix " CPFIX_VERSION "\n";
            os::File::Open(os::File::Standard::Output).Write(text.data(), text.size());
            return kExitDone;
        }
        return Run(options, standardError);
    } catch (const os::BrokenPipe&) {
        // The reader went away: ended as other filters are, by the signal
        // (with nothing half rewritten: the unwinding removed it).
#ifndef _WIN32
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
#endif
        return kExitTrouble;
    } catch (const Error& error) {
        say("cpfix: " + std::string(error.what()) + "\n");
    } catch (const std::bad_alloc&) {
        say("cpfix: out of memory\n");
    } catch (const std::exception& error) {
        say("cpfix: " + std::string(error.what()) + "\n");
    } catch (...) {
        say("cpfix: an unexpected error\n");
    }
    return kExitTrouble;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(os::DisplayName(argv[i]));
    return Main(arguments);
}
#else
int main(int argc, char** argv)
{
    // A closed pipe is an error of the write, handled where the work can
    // stop cleanly.
    std::signal(SIGPIPE, SIG_IGN);
    return Main(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
