// What a shell cannot set up for the end-to-end tests:
//   proc_helper exec [-i SIGNALS] [-b SIGNALS] [-d] [-c] [--] PROGRAM ARG...
//       runs PROGRAM with SIGNALS (comma-separated names: HUP,INT,...) ignored
//       (-i) or blocked (-b), with -d holding extra descriptors as a
//       desktop or a store client may hand them on: a pipe at 7 and 9, a
//       socket pair at 10 and 11 and /dev/null at 251, and with -c its output
//       and error going into a pipe whose reader has gone, as in
//       `program 2>&1 | true`
//   proc_helper answer PATH
//       listens on the unix socket PATH and answers every connection with one
//       byte, as an open launcher does, until it is ended
//   proc_helper knock PATH
//       connects to PATH and prints what came back within 3 s: "answered",
//       "closed" (the other end hung up without a byte) or "silent"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct NamedSignal {
    const char* name;
    int number;
};

constexpr NamedSignal kSignals[] = {
    {"HUP", SIGHUP},   {"INT", SIGINT},   {"QUIT", SIGQUIT}, {"PIPE", SIGPIPE}, {"ALRM", SIGALRM},
    {"TERM", SIGTERM}, {"CHLD", SIGCHLD}, {"USR1", SIGUSR1}, {"USR2", SIGUSR2},
};

int signalNamed(const std::string& name) {
    for (const NamedSignal& signal : kSignals)
        if (name == signal.name) return signal.number;
    return 0;
}

// False when a name is unknown.
bool addSignals(const char* list, sigset_t& set) {
    std::string rest = list;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const int number = signalNamed(rest.substr(0, comma));
        if (!number) return false;
        sigaddset(&set, number);
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    return true;
}

bool placeAt(int fd, int wanted) {
    if (fd < 0) return false;
    if (fd == wanted) return true;
    const bool placed = dup2(fd, wanted) == wanted;
    close(fd);
    return placed;
}

bool holdExtraDescriptors() {
    int ends[2];
    int pair[2];
    return pipe(ends) == 0 && placeAt(ends[0], 7) && placeAt(ends[1], 9) &&
           socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0 && placeAt(pair[0], 10) && placeAt(pair[1], 11) &&
           placeAt(open("/dev/null", O_RDONLY), 251);
}

// Output and error into a pipe with no reading end left.
bool closeOutput() {
    int ends[2];
    if (pipe(ends) != 0) return false;
    close(ends[0]);
    return dup2(ends[1], STDOUT_FILENO) == STDOUT_FILENO && dup2(ends[1], STDERR_FILENO) == STDERR_FILENO &&
           close(ends[1]) == 0;
}

int execWith(int argc, char** argv) {
    sigset_t ignored;
    sigset_t blocked;
    sigemptyset(&ignored);
    sigemptyset(&blocked);
    bool extra = false;
    bool closedOutput = false;
    int i = 2;
    for (; i < argc && argv[i][0] == '-' && std::strcmp(argv[i], "--") != 0; ++i) {
        const bool listed = i + 1 < argc && (std::strcmp(argv[i], "-i") == 0 || std::strcmp(argv[i], "-b") == 0);
        if (std::strcmp(argv[i], "-d") == 0) {
            extra = true;
        } else if (std::strcmp(argv[i], "-c") == 0) {
            closedOutput = true;
        } else if (!listed || !addSignals(argv[i + 1], argv[i][1] == 'i' ? ignored : blocked)) {
            std::fprintf(stderr, "proc_helper: cannot read [%s]\n", argv[i]);
            return 2;
        } else {
            ++i;
        }
    }
    if (i < argc && std::strcmp(argv[i], "--") == 0) ++i;
    if (i >= argc) {
        std::fprintf(stderr, "proc_helper: no program\n");
        return 2;
    }
    for (const NamedSignal& signal : kSignals)
        if (sigismember(&ignored, signal.number) == 1) ::signal(signal.number, SIG_IGN);
    if (extra && !holdExtraDescriptors()) {
        std::perror("proc_helper: extra descriptors");
        return 2;
    }
    if (closedOutput && !closeOutput()) {
        std::perror("proc_helper: closed output");
        return 2;
    }
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    execvp(argv[i], argv + i);
    std::perror(argv[i]);
    return 127;
}

bool addressOf(const char* path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof address.sun_path) return false;
    std::strcpy(address.sun_path, path);
    return true;
}

int answer(const char* path) {
    sockaddr_un address;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (!addressOf(path, address) || fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 8) != 0) {
        std::perror(path);
        return 1;
    }
    signal(SIGPIPE, SIG_IGN);
    for (;;) {
        const int caller = accept(fd, nullptr, nullptr);
        if (caller < 0) continue;
        const char byte = 1;
        [[maybe_unused]] const ssize_t sent = send(caller, &byte, 1, 0);
        close(caller);
    }
}

int knock(const char* path) {
    sockaddr_un address;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (!addressOf(path, address) || fd < 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror(path);
        return 1;
    }
    pollfd reply{fd, POLLIN, 0};
    char byte = 0;
    const char* heard = "silent";
    if (poll(&reply, 1, 3000) == 1) heard = recv(fd, &byte, 1, 0) == 1 ? "answered" : "closed";
    std::puts(heard);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "exec") == 0) return execWith(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "answer") == 0) return answer(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "knock") == 0) return knock(argv[2]);
    std::fprintf(stderr, "usage: proc_helper exec [-i SIGNALS] [-b SIGNALS] [-d] [-c] [--] PROGRAM ARG...\n"
                         "       proc_helper answer PATH | knock PATH\n");
    return 2;
}
