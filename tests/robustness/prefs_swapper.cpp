// Swaps a FIFO and a good copy over a settings file in a loop, as an attacker
// would while launchers start:
//   prefs_swapper FILE SECONDS [PAUSE_US]
// keeps FILE's present content, then, every PAUSE_US microseconds (200 by
// default) for SECONDS or until SIGTERM, renames alternately a fresh FIFO
// and a fresh copy of that content over FILE. Ends with the good copy in
// place, so that what comes after finds the file as it was.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

volatile sig_atomic_t stopAsked = 0;

void askStop(int) {
    stopAsked = 1;
}

bool writeCopy(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: prefs_swapper FILE SECONDS [PAUSE_US]\n");
        return 2;
    }
    const std::string file = argv[1];
    const auto seconds = std::chrono::duration<double>(std::atof(argv[2]));
    const auto pause = std::chrono::microseconds(argc > 3 ? std::atol(argv[3]) : 200);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    const std::string good = content.str();
    const std::string copy = file + ".swap-copy", fifo = file + ".swap-fifo";

    signal(SIGTERM, askStop);
    const auto end = std::chrono::steady_clock::now() + seconds;
    long swaps = 0;
    for (bool fifoNext = true; !stopAsked && std::chrono::steady_clock::now() < end; fifoNext = !fifoNext, ++swaps) {
        const bool made = fifoNext ? mkfifo(fifo.c_str(), 0600) == 0 : writeCopy(copy, good);
        if (!made || rename((fifoNext ? fifo : copy).c_str(), file.c_str()) != 0) {
            std::perror("prefs_swapper");
            return 1;
        }
        std::this_thread::sleep_for(pause);
    }
    if (!writeCopy(copy, good) || rename(copy.c_str(), file.c_str()) != 0) {
        std::perror("prefs_swapper");
        return 1;
    }
    std::printf("prefs_swapper: %ld swaps\n", swaps);
    return 0;
}
