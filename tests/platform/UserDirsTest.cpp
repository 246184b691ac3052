// The user's own folders: the XDG rule over HOME, XDG_DATA_HOME and the
// password database, and the preference directory start-up makes there.
#include "SDLBoilerplate.h"
#include "ScopedEnv.h"
#include "UserDirs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using orvextest::ScopedEnv;

// Checks the folder rules at two levels. The first tests pass plain strings to the rule functions,
// so no environment or disk is involved; the fixture's tests then set XDG_DATA_HOME, run start-up
// and look at the folders on disk. The home chosen from HOME or the password database feeds the
// data home rule, whose result is the base for organisation and application.
TEST(UserDirsRules, HomeAndDataHome) {
    struct Row {
        const char* name;
        const char* home;      // HOME, null for unset
        const char* password;  // the password database's home
        const char* dataHome;  // XDG_DATA_HOME, null for unset
        const char* expectedHome;
        const char* expectedDataHome;
    };
    // Only absolute values count. With HOME "home", password home "relative/pw" and XDG "data",
    // both results are empty rather than relative paths. HOME "/home/ann/" is returned with its
    // slash, yet the data home has no doubled one.
    const Row rows[] = {
        {"all set", "/home/ann", "/home/pw", "/data/ann", "/home/ann", "/data/ann"},
        {"XDG unset", "/home/ann", "/home/pw", nullptr, "/home/ann", "/home/ann/.local/share"},
        {"XDG empty counts as unset", "/home/ann", "/home/pw", "", "/home/ann", "/home/ann/.local/share"},
        {"XDG relative counts as unset", "/home/ann", "/home/pw", "data", "/home/ann", "/home/ann/.local/share"},
        {"XDG dot-relative counts as unset", "/home/ann", "/home/pw", "./data", "/home/ann", "/home/ann/.local/share"},
        {"HOME unset: the password database", nullptr, "/home/pw", nullptr, "/home/pw", "/home/pw/.local/share"},
        {"HOME empty: the password database", "", "/home/pw", nullptr, "/home/pw", "/home/pw/.local/share"},
        {"HOME relative: the password database", "home/ann", "/home/pw", "", "/home/pw", "/home/pw/.local/share"},
        {"HOME with a trailing slash", "/home/ann/", "/home/pw", nullptr, "/home/ann/", "/home/ann/.local/share"},
        {"HOME the root", "/", "/home/pw", nullptr, "/", "/.local/share"},
        {"an absolute XDG wins without any home", nullptr, "", "/data/ann", "", "/data/ann"},
        {"no absolute value at all: no place", "home", "relative/pw", "data", "", ""},
        {"nothing set, no password entry", nullptr, "", nullptr, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string home = vrel::UserHomeFrom(row.home, row.password);
        EXPECT_EQ(home, row.expectedHome);
        // Takes the home just computed, not the expected one, so the two rules are tested as a
        // chain.
        EXPECT_EQ(vrel::UserDataHomeFrom(row.dataHome, home), row.expectedDataHome);
    }
}

TEST(UserDirsRules, PrefPathAsSdlNamesIt) {
    EXPECT_EQ(vrel::PrefPathUnder("/d", "Orvex", "launcher"), "/d/Orvex/launcher/");
    EXPECT_EQ(vrel::PrefPathUnder("/d/", "Orvex", "launcher"), "/d/Orvex/launcher/");
    // An empty organisation drops its whole component, so no doubled slash appears.
    EXPECT_EQ(vrel::PrefPathUnder("/d", "", "game"), "/d/game/");
    EXPECT_EQ(vrel::PrefPathUnder("/", "Orvex", "game"), "/Orvex/game/");
}

// The environment the test main gives: HOME and XDG_DATA_HOME in a private
// folder. Each case names folders of its own under it.
class UserDirsStartup : public testing::Test {
protected:
    // Also runs when an ASSERT leaves a test early, so the preference path is released then too.
    void TearDown() override { vrel::SDLShutdown(); }

    // HOME must be set, since a path cannot be built from a null pointer.
    const fs::path home_ = std::getenv("HOME");
};

TEST_F(UserDirsStartup, EmptyOrRelativeDataHomeMeansTheHomesFolder) {
    const fs::path scratch = home_ / "cwd";
    fs::create_directories(scratch);
    const fs::path before = fs::current_path();
    // A relative data home would resolve against the working directory, so the test moves to an
    // empty folder of its own where a stray "RuleOrg" would be noticed.
    fs::current_path(scratch);
    for (const char* dataHome : {"", "relative-data", "./dot-data"}) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME [") + dataHome + "]");
        ScopedEnv env("XDG_DATA_HOME", dataHome);

        // Flags of 0 request no subsystem; the preference directory is made all the same.
        vrel::SDLInit("RuleOrg", "rule", 0);

        ASSERT_NE(vrel::SDLGetPrefPath(), nullptr) << SDL_GetError();
        EXPECT_EQ(std::string(vrel::SDLGetPrefPath()), (home_ / ".local/share/RuleOrg/rule/").string());
        EXPECT_TRUE(fs::is_directory(home_ / ".local/share/RuleOrg/rule"));
        EXPECT_FALSE(fs::exists("/RuleOrg")) << "never at the root of the file system";
        EXPECT_FALSE(fs::exists(scratch / "RuleOrg")) << "never under the working directory";
        // For "relative-data" this looks in scratch/relative-data/RuleOrg; for the empty value it
        // is the same place as the check above.
        EXPECT_FALSE(fs::exists(scratch / dataHome / "RuleOrg"));
        vrel::SDLShutdown();
    }
    fs::current_path(before);
}

// Made by no one, not even root: a folder below a plain file, and a name
// longer than the system allows.
TEST_F(UserDirsStartup, FolderThatCannotBeMadeGivesNoPreferenceDirectory) {
    const fs::path blocked = home_ / "plain-file";
    std::FILE* file = std::fopen(blocked.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // A single component of 300 characters exceeds the usual limit of 255 bytes for a file name.
    const std::string tooLong = (home_ / std::string(300, 'n')).string();
    for (const std::string& dataHome : {(blocked / "data").string(), tooLong}) {
        SCOPED_TRACE(dataHome.substr(0, 80));
        ScopedEnv env("XDG_DATA_HOME", dataHome.c_str());

        char* made = vrel::SDLMakePrefPath("RuleOrg", "blocked");
        EXPECT_EQ(made, nullptr);
        SDL_free(made);
        // SDL keeps one current error message, so it is read before SDLInit makes further SDL
        // calls.
        EXPECT_NE(std::string(SDL_GetError()).find("Couldn't create directory"), std::string::npos) << SDL_GetError();

        // The same failure through start-up: SDLInit returns normally and the path stays null.
        vrel::SDLInit("RuleOrg", "blocked", 0);
        EXPECT_EQ(vrel::SDLGetPrefPath(), nullptr);
        vrel::SDLShutdown();
    }
}

}  // namespace
