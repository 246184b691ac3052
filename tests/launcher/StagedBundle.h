// A staged bundle of the test's own, entered as the launcher's start-up
// would: the tests of starting and watching the game share it.
#pragma once

#include "FakeBasePath.h"
#include "LauncherTestSupport.h"

#include <unistd.h>

#include <string>

namespace launchertest {

constexpr char kErrorTitle[] = "Orvex Launcher - Error";

// Orvex.app/Contents/{Resources, MacOS/Orvex}; the stand-in writes its
// arguments and working directory next to itself.
class StagedBundle : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_NE(getcwd(savedCwd_, sizeof savedCwd_), nullptr);
        contents_ = fs::canonical(scratch_.path()) / "Orvex.app" / "Contents";
        stage();
    }

    // A whole bundle, entered as start-up would.
    void stage() {
        fs::remove(gameOutput());
        fs::create_directories(resources());
        writeText(game(),
                  "#!/bin/sh\nprintf '%s\\n' \"$*\" \"$(pwd -P)\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n");
        fs::permissions(game(), fs::perms::owner_all);
        fakebasepath::set((resources().string() + "/").c_str());
        ASSERT_EQ(chdir(resources().c_str()), 0);
    }
    void TearDown() override {
        fakebasepath::set(nullptr);
        EXPECT_EQ(chdir(savedCwd_), 0);
        WindowTest::TearDown();
    }

    // The game: a shell script with this body.
    void writeGame(const std::string& body) {
        writeText(game(), "#!/bin/sh\n" + body);
        fs::permissions(game(), fs::perms::owner_all);
    }

    fs::path resources() const { return contents_ / "Resources"; }
    fs::path game() const { return contents_ / "MacOS" / "Orvex"; }
    fs::path gameOutput() const { return contents_ / "MacOS" / "Orvex.out"; }

    ScratchDir scratch_;
    PrefPathOverride prefPath_{(scratch_.path().string() + "/prefs/").c_str()};
    fs::path contents_;
    char savedCwd_[4096] = {};
};

}  // namespace launchertest
