// Paths as messages show them: tidied by their text alone.
#include "PathText.h"

#include <gtest/gtest.h>

#include <string>

namespace launchertest {
namespace {

TEST(TidyPath, Table) {
    struct Row {
        const char* path;
        const char* shown;
    };
    // A ".." takes away the name before it. At the root it has nothing to take and is dropped, so
    // "/../x" gives "/x"; in a relative path it has to stay, so "a/../../b" gives "../b". A
    // relative path with nothing left becomes ".". Names that merely contain dots are kept.
    const Row rows[] = {
        {"/home/u/.local/share/Orvex/launcher//launcher.prefs", "/home/u/.local/share/Orvex/launcher/launcher.prefs"},
        {"/b/Orvex.app/Contents/Resources/../MacOS/Orvex", "/b/Orvex.app/Contents/MacOS/Orvex"},
        {"/b/Orvex.app/Contents/MacOS/../MacOS/Orvex", "/b/Orvex.app/Contents/MacOS/Orvex"},
        {"/data/Orvex/launcher/", "/data/Orvex/launcher"},
        {"//a///b/./c/.", "/a/b/c"},
        {"/a/b/../../..", "/"},
        {"/../x", "/x"},
        {"/", "/"},
        {"a/../../b", "../b"},
        {"../MacOS/Orvex", "../MacOS/Orvex"},
        {"./a/..", "."},
        {"", "."},
        {"with space/..dots../x..", "with space/..dots../x.."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        char shown[kPathTextBytes];
        tidyPath(row.path, shown);
        EXPECT_EQ(std::string(shown), row.shown);
    }
}

TEST(TidyPath, CutsWhatDoesNotFitAndTakesNoPath) {
    const std::string longPath = "/" + std::string(300, 'x') + "/../y";
    char shown[kPathTextBytes];
    tidyPath(longPath.c_str(), shown);
    // Cutting first could lose the "/../y" at the end and leave only x's.
    EXPECT_EQ(std::string(shown), "/y") << "tidied as a whole before it is cut";

    const std::string tooLong = "/" + std::string(300, 'x');
    tidyPath(tooLong.c_str(), shown);
    // One byte of the buffer goes to the terminating null.
    EXPECT_EQ(std::string(shown), tooLong.substr(0, kPathTextBytes - 1));

    // The buffer still holds the previous result, so this also shows that a null path overwrites
    // it. Null gives an empty text, unlike the empty path, which gives ".".
    tidyPath(nullptr, shown);
    EXPECT_EQ(std::string(shown), "");
}

}  // namespace
}  // namespace launchertest
