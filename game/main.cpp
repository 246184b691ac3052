// Orvex stand-in: the real game is not part of this repository. This program
// takes its place in the bundle so the launcher has something to start.
// It prints its argument line and working directory; when ORVEX_STANDIN_LOG
// names a file it appends both there, one line each.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string argumentLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

std::string workingDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "?";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string args = argumentLine(argc, argv);
    const std::string cwd = workingDirectory();
    std::printf("Orvex stand-in: args [%s] cwd [%s]\n", args.c_str(), cwd.c_str());

    if (const char* logPath = std::getenv("ORVEX_STANDIN_LOG")) {
        std::FILE* log = std::fopen(logPath, "a");
        if (!log) {
            std::perror(logPath);
            return 1;
        }
        std::fprintf(log, "%s\n%s\n", args.c_str(), cwd.c_str());
        std::fclose(log);
    }
    return 0;
}
