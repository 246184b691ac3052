// Where one launcher per user cannot be checked, the launcher runs as if it
// were alone and says why; the checking itself is driven end to end.
#include "LauncherTestSupport.h"
#include "LogCapture.h"
#include "SingleInstance.h"

#include <string>

namespace launchertest {
namespace {

using orvextest::LogCapture;

TEST(SingleInstance, WithoutAPlaceForTheLockRunsAsIfAlone) {
    ScratchDir scratch;
    writeText(scratch.path() / "plain-file", "not a folder");
    // sockaddr_un holds 104 bytes on macOS, 108 on Linux.
    const std::string deep = scratch.path().string() + "/" + std::string(110, 'd') + "/";
    const std::string inFile = (scratch.path() / "plain-file").string() + "/";
    struct Row {
        const char* name;
        const char* prefPath;
        std::string notice;
    };
    const Row rows[] = {
        {"no preference directory", nullptr, "Not checking for another open launcher: there is no preference directory"},
        {"path too long for a socket", deep.c_str(),
         "Not checking for another open launcher: the preference directory's path is too long for a socket"},
        {"folder below a plain file", inFile.c_str(), "Not checking for another open launcher: Not a directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PrefPathOverride prefPath(row.prefPath);
        LogCapture log;
        EXPECT_EQ(claimSingleInstance(), InstanceRole::Unguarded);
        EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{orvextest::info(row.notice)});
    }
}

}  // namespace
}  // namespace launchertest
