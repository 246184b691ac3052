// The start-up steps around the window: the display connection, the Shift
// keys held on the X server or the switch that show the window, and the
// toolkit's option stores, read as the toolkit reads them and never written.
#include "LauncherTestSupport.h"
#include "LogCapture.h"
#include "ScopedEnv.h"
#include "LauncherWindow.h"
#include "Startup.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

namespace launchertest {
namespace {

TEST(OpenDisplay, WithoutAServerTellsTheUserInsteadOfEndingTheProcess) {
    struct Row {
        const char* name;
        const char* display;
        const char* message;
    };
    const Row rows[] = {
        {"DISPLAY unset", nullptr, "Orvex Launcher: cannot open a display: DISPLAY is not set\n"},
        {"DISPLAY empty", "", "Orvex Launcher: cannot open a display: DISPLAY is not set\n"},
        {"no server there", ":4242",
         "Orvex Launcher: cannot open the display [:4242]: no X server answers at that name\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const orvextest::ScopedEnv display("DISPLAY", row.display);
        testing::internal::CaptureStderr();
        const bool opened = openDisplay();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.message);
        EXPECT_FALSE(opened);
    }
}

TEST(OpenDisplay, ConnectsTheToolkit) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(openDisplay());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(fl_display, nullptr);
    EXPECT_GT(Fl::w(), 0) << "the toolkit works on that connection";
}

using ShowOverride = WindowTest;

// Keys pressed on the X server itself, as a user holding them would.
void setKey(KeySym key, bool down) {
    XTestFakeKeyEvent(fl_display, XKeysymToKeycode(fl_display, key), down ? True : False, CurrentTime);
    XSync(fl_display, False);
}

TEST_F(ShowOverride, EitherShiftKeyHeldOrTheSwitchShowsTheWindow) {
    ASSERT_NE(fl_display, nullptr);
    int major = 0, minor = 0, event = 0, error = 0;
    ASSERT_TRUE(XTestQueryExtension(fl_display, &event, &error, &major, &minor));
    struct Row {
        const char* name;
        std::optional<KeySym> held;
        bool showSwitch;
        bool enabled;
    };
    const Row rows[] = {
        {"no key", std::nullopt, false, false},
        {"left Shift", XK_Shift_L, false, true},
        {"right Shift", XK_Shift_R, false, true},
        {"another modifier", XK_Control_L, false, false},
        {"the switch, no key", std::nullopt, true, true},
        {"the switch and left Shift", XK_Shift_L, true, true},
        {"the switch and another modifier", XK_Control_L, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        launcher_enabled->value(0);
        if (row.held) setKey(*row.held, true);
        applyShowOverride(row.showSwitch);
        if (row.held) setKey(*row.held, false);
        EXPECT_EQ(launcher_enabled->value() != 0, row.enabled);
    }
}

using orvextest::LogCapture;

constexpr char kHeader[] = "; FLTK preferences file format 1.0\n; vendor: fltk.org\n; application: fltk\n\n[.]\n\n";

struct Options {
    bool arrowFocus, visibleFocus, dndText, tooltips, gtkChooser;
    bool operator==(const Options& o) const {
        return arrowFocus == o.arrowFocus && visibleFocus == o.visibleFocus && dndText == o.dndText &&
               tooltips == o.tooltips && gtkChooser == o.gtkChooser;
    }
};

Options currentOptions() {
    return Options{Fl::option(Fl::OPTION_ARROW_FOCUS), Fl::option(Fl::OPTION_VISIBLE_FOCUS),
                   Fl::option(Fl::OPTION_DND_TEXT), Fl::option(Fl::OPTION_SHOW_TOOLTIPS),
                   Fl::option(Fl::OPTION_FNFC_USES_GTK)};
}

// What a file's stat says about a write: its size and change time.
std::string writeStamp(const fs::path& file) {
    struct stat info;
    if (stat(file.c_str(), &info) != 0) return "(none)";
    return std::to_string(info.st_size) + "@" + std::to_string(info.st_ctim.tv_sec) + "." +
           std::to_string(info.st_ctim.tv_nsec);
}

TEST(ToolkitOptionsRules, StoreFiles) {
    struct Row {
        std::string home, user;
    };
    const Row rows[] = {
        {"/home/ann", "/home/ann/.fltk/fltk.org/fltk.prefs"},
        {"/home/ann/", "/home/ann/.fltk/fltk.org/fltk.prefs"},
        {"/", "/.fltk/fltk.org/fltk.prefs"},
        {"", ""},                                // no home: the system's store alone
        {"/" + std::string(2040, 'h'), ""},  // cut by the toolkit: never read
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.home.substr(0, 40));
        const ToolkitOptionFiles files = toolkitOptionFilesFor(row.home);
        EXPECT_EQ(files.system, "/etc/fltk/fltk.org/fltk.prefs");
        EXPECT_EQ(files.user, row.user);
    }
}

// Each row's user store in the test's private home. The system's store is
// the machine's, where other programs may write: the end-to-end test watches
// the launcher's own opening of it.
TEST(ToolkitOptions, UserStoreReadNeverWritten) {
    const fs::path home = std::getenv("HOME");
    const fs::path userFile = home / ".fltk" / "fltk.org" / "fltk.prefs";

    readToolkitOptions();  // no user store yet: the system's values
    const Options system = currentOptions();
    EXPECT_FALSE(fs::exists(home / ".fltk")) << "reading made the user store";

    struct Row {
        const char* name;
        std::string text;  // "" for no file
        Options expected;
        bool damaged;
    };
    const Row rows[] = {
        {"no options group", std::string(kHeader) + "ShowTooltips:0\n", system, false},
        {"every option turned", std::string(kHeader) +
             "\n[./options]\n\nArrowFocus:1\nVisibleFocus:0\nDNDText:0\nShowTooltips:0\nFNFCUsesGTK:0\n",
         {true, false, false, false, false}, false},
        {"a negative value leaves the system's", std::string(kHeader) + "\n[./options]\n\nShowTooltips:-1\n", system,
         false},
        {"one option, the rest the system's", std::string(kHeader) + "\n[./options]\n\nVisibleFocus:0\n",
         {system.arrowFocus, false, system.dndText, system.tooltips, system.gtkChooser}, false},
        {"a continued comment, which crashes the toolkit's reader",
         std::string(kHeader) + "; note\n+more\n\n[./options]\n\nShowTooltips:0\n", system, true},
        {"a group outside the tree", std::string(kHeader) + "[options]\nShowTooltips:0\n", system, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeText(userFile, row.text);
        const std::string before = writeStamp(userFile);
        LogCapture log;

        readToolkitOptions();

        EXPECT_TRUE(currentOptions() == row.expected);
        const std::string damagedLine =
            "The toolkit's option store [" + userFile.string() + "] is damaged; its defaults apply";
        EXPECT_EQ(log.texts(), row.damaged ? std::vector<std::string>{damagedLine} : std::vector<std::string>{});
        EXPECT_EQ(writeStamp(userFile), before) << "the user store was written";
    }

    // What the toolkit itself would have done at its first question.
    Fl_Double_Window window(200, 100);
    Fl_Button button(10, 10, 100, 30, "Tip");
    button.tooltip("a tooltip asks for the options");
    window.end();
    window.show();
    Fl::check();
    const std::string after = writeStamp(userFile);
    Fl::visible_focus();
    Fl::option(Fl::OPTION_SHOW_TOOLTIPS, true);
    EXPECT_EQ(writeStamp(userFile), after) << "asking or setting an option wrote the user store";
}

}  // namespace
}  // namespace launchertest
