/*
 * Records how the process was started, in two files and on standard output. recordRun first has
 * recordProcess look at the descriptors and signals and write them to the ".process" file, then
 * joins the arguments, reads the working directory, prints both and appends them to the log. A log
 * that cannot be opened makes the exit status 1; a ".process" file that cannot be opened is just
 * reported on stderr.
 */
#include "RunRecord.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace game {

namespace {

std::string argumentLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        // Tests the index, not whether the line is empty, so an empty first argument still leaves
        // its space.
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

std::string workingDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "?";
}

#if defined(__linux__)
constexpr char kDescriptorFolder[] = "/proc/self/fd";
#else
constexpr char kDescriptorFolder[] = "/dev/fd";
#endif

// Ascending numbers, as a line of words; the listing's own descriptor is left out.
std::string openDescriptors() {
    DIR* folder = opendir(kDescriptorFolder);
    if (!folder) return "?";
    const int own = dirfd(folder);
    std::vector<long> open;
    while (const dirent* entry = readdir(folder)) {
        // Skips "." and "..", which strtol would turn into descriptor 0.
        if (entry->d_name[0] == '.') continue;
        const long fd = std::strtol(entry->d_name, nullptr, 10);
        if (fd != own) open.push_back(fd);
    }
    closedir(folder);
    // readdir promises no order; sorting numbers rather than names puts 9 before 10.
    std::sort(open.begin(), open.end());
    std::string line;
    for (long fd : open) line += (line.empty() ? "" : " ") + std::to_string(fd);
    return line;
}

struct SignalState {
    std::string ignored;
    std::string blocked;
};

SignalState inheritedSignals() {
    SignalState state;
    sigset_t mask;
    sigemptyset(&mask);
    // With a null set the mask is read and not changed.
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        struct sigaction action {};
        // A null new action just asks for the current one. With SA_SIGINFO set, sa_handler is not
        // the member in use, so it is not compared.
        if (sigaction(signalNumber, nullptr, &action) == 0 && !(action.sa_flags & SA_SIGINFO) &&
            action.sa_handler == SIG_IGN)
            state.ignored += (state.ignored.empty() ? "" : " ") + std::to_string(signalNumber);
        if (sigismember(&mask, signalNumber) == 1)
            state.blocked += (state.blocked.empty() ? "" : " ") + std::to_string(signalNumber);
    }
    return state;
}

// Looked at before anything of the stand-in's own is opened.
void recordProcess(const char* logPath) {
    const std::string descriptors = openDescriptors();
    const SignalState signals = inheritedSignals();
    const std::string path = std::string(logPath) + ".process";
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::perror(path.c_str());
        return;
    }
    std::fprintf(file, "descriptors: %s\nignored signals: %s\nblocked signals: %s\n", descriptors.c_str(),
                 signals.ignored.c_str(), signals.blocked.c_str());
    std::fclose(file);
}

}  // namespace

int recordRun(const char* logPath, int argc, char** argv) {
    recordProcess(logPath);
    const std::string args = argumentLine(argc, argv);
    const std::string cwd = workingDirectory();
    std::printf("Orvex stand-in: args [%s] cwd [%s]\n", args.c_str(), cwd.c_str());

    std::FILE* log = std::fopen(logPath, "a");
    if (!log) {
        std::perror(logPath);
        return 1;
    }
    std::fprintf(log, "%s\n%s\n", args.c_str(), cwd.c_str());
    std::fclose(log);
    return 0;
}

}  // namespace game
