// Starts a program and reports, in milliseconds from just before its start,
// when it reached a point a user notices:
//   bench_probe map TITLE -- COMMAND...   a window titled TITLE is mapped
//   bench_probe file PATH -- COMMAND...   PATH exists and is not empty
//   bench_probe term TITLE DELAY_MS -- COMMAND...
//                                         DELAY_MS after the window titled TITLE
//                                         is mapped, SIGTERM; then the time from
//                                         the signal to the program's end
//   bench_probe run -- COMMAND...        the program's end
//   bench_probe stamp TITLE FILE -- COMMAND...
//                                         the time from the moment written in
//                                         FILE (steady-clock milliseconds, by
//                                         something inside the program) to
//                                         the program's end
// Prints "<pid> <milliseconds>" and leaves the program running, its output sent
// to the probe's standard error so that a caller reading the probe's output is
// not held by it. Exits 1 when the point is not reached within 30 seconds or
// (for map) the program ends first; a program it gives up on is killed, so
// no failed run leaves one behind. For run, term and stamp it prints
// "<milliseconds> <exit status>" and waits for the program.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGiveUpAfter = std::chrono::seconds(30);

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

pid_t start(char** command) {
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }
    return pid;
}

bool ended(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void killAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool titled(Display* display, Window window, const char* title) {
    char* name = nullptr;
    const bool match = XFetchName(display, window, &name) && name && std::strcmp(name, title) == 0;
    if (name) XFree(name);
    return match;
}

// The program's pid once its window is mapped, -1 when it never is.
pid_t startAndWaitForMap(const char* title, char** command, double* mappedAfterMs) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_probe: no display\n");
        return -1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const Clock::time_point started = Clock::now();
    const pid_t pid = start(command);
    bool programEnded = false;
    while (millisecondsSince(started) < std::chrono::duration<double, std::milli>(kGiveUpAfter).count()) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && titled(display, event.xmap.window, title)) {
                *mappedAfterMs = millisecondsSince(started);
                XCloseDisplay(display);
                return pid;
            }
        }
        programEnded = ended(pid);
        if (programEnded) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    XCloseDisplay(display);
    if (!programEnded) killAndReap(pid);
    std::fprintf(stderr, "bench_probe: no window \"%s\" was mapped\n", title);
    return -1;
}

int waitForMap(const char* title, char** command) {
    double ms = 0;
    const pid_t pid = startAndWaitForMap(title, command, &ms);
    if (pid < 0) return 1;
    std::printf("%d %.1f\n", pid, ms);
    return 0;
}

int exitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int timeTermination(const char* title, int delayMs, char** command) {
    double ms = 0;
    const pid_t pid = startAndWaitForMap(title, command, &ms);
    if (pid < 0) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    const Clock::time_point sent = Clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    const double took = millisecondsSince(sent);
    std::printf("%.2f %d\n", took, exitStatus(status));
    return 0;
}

int timeFromStamp(const char* title, const char* stampFile, char** command) {
    double ms = 0;
    const pid_t pid = startAndWaitForMap(title, command, &ms);
    if (pid < 0) return 1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double ended = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
    double stamped = 0;
    FILE* file = std::fopen(stampFile, "r");
    const bool read = file && std::fscanf(file, "%lf", &stamped) == 1;
    if (file) std::fclose(file);
    if (!read) {
        std::fprintf(stderr, "bench_probe: no moment in %s\n", stampFile);
        return 1;
    }
    std::printf("%.2f %d\n", ended - stamped, exitStatus(status));
    return 0;
}

int timeRun(char** command) {
    const Clock::time_point started = Clock::now();
    const pid_t pid = start(command);
    int status = 0;
    waitpid(pid, &status, 0);
    std::printf("%.2f %d\n", millisecondsSince(started), exitStatus(status));
    return 0;
}

bool written(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && info.st_size > 0;
}

int waitForFile(const char* path, char** command) {
    const Clock::time_point started = Clock::now();
    const pid_t pid = start(command);
    bool commandEnded = false;
    while (millisecondsSince(started) < std::chrono::duration<double, std::milli>(kGiveUpAfter).count()) {
        if (written(path)) {
            std::printf("%d %.1f\n", pid, millisecondsSince(started));
            return 0;
        }
        // The game may be started in the background and outlive the command.
        commandEnded = commandEnded || ended(pid);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!commandEnded) killAndReap(pid);
    std::fprintf(stderr, "bench_probe: %s was not written%s\n", path, commandEnded ? " (the command ended)" : "");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "term" && argc >= 6 && std::strcmp(argv[4], "--") == 0)
        return timeTermination(argv[2], std::atoi(argv[3]), argv + 5);
    if (mode == "run" && argc >= 4 && std::strcmp(argv[2], "--") == 0) return timeRun(argv + 3);
    if (mode == "stamp" && argc >= 6 && std::strcmp(argv[4], "--") == 0)
        return timeFromStamp(argv[2], argv[3], argv + 5);
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "usage: %s map TITLE -- COMMAND... | file PATH -- COMMAND... | term TITLE DELAY_MS -- COMMAND...\n"
                     "       | run -- COMMAND... | stamp TITLE FILE -- COMMAND...\n",
                     argv[0]);
        return 2;
    }
    if (mode == "map") return waitForMap(argv[2], argv + 4);
    if (mode == "file") return waitForFile(argv[2], argv + 4);
    std::fprintf(stderr, "bench_probe: unknown mode %s\n", mode.c_str());
    return 2;
}
