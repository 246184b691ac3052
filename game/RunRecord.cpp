#include "RunRecord.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace game {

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

int recordRun(const char* logPath, int argc, char** argv) {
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
