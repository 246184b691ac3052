// The Refresh choice on a real X server whose two displays offer one size
// at two refresh rates each (Xorg's dummy driver, tests/support/
// with-two-displays.sh and refresh-rates.sh) and SDL's X11 driver: its items
// per size and per display, the rate kept or dropped as the size or the
// display changes, Windowed making it inactive, the rate stored and read
// back, the flag it adds, where it stands at both scales, and the
// controller on it.
#include "EventLoop.h"
#include "GameLaunch.h"
#include "LauncherTestSupport.h"
#include "LauncherWindow.h"
#include "LogCapture.h"
#include "Pad.h"
#include "SDLBoilerplate.h"
#include "Settings.h"
#include "SettingsFile.h"
#include "Startup.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace launchertest {
namespace {

using Texts = std::vector<std::string>;

// Texts stand in menu order, Auto first and then the rates from fast to slow. The tests compare
// whole lists, so an item out of order fails just as a missing one does.
const Texts kDisplay0Fast = {"Auto", "144 Hz", "55 Hz"};  // 1920x1080, display 0's desktop
const Texts kSlowOnly = {"Auto", "55 Hz"};
const Texts kDisplay1Fast = {"Auto", "75 Hz", "55 Hz"};   // 1600x900, display 1's desktop
// The tests that expect this line once in the log pin its wording. Where a count of 0 is expected,
// a changed wording would go unnoticed, so this text has to change together with the launcher's.
constexpr char kDropped[] = "The refresh rate [%d Hz] is not offered at the chosen size; Auto is shown";

// Fills the rate into the log line, so dropped(144) gives "The refresh rate [144 Hz] is not
// offered ...". The fixed text is about 70 characters and an int takes at most 11, so 128 bytes
// hold the line and its end.
std::string dropped(int rate) {
    char text[128];
    SDL_snprintf(text, sizeof text, kDropped, rate);
    return text;
}

// An FLTK menu ends with an item whose text is null, which is where the loop stops. A choice that
// has no menu yet gives an empty list.
Texts itemTexts(const Fl_Choice* choice) {
    Texts texts;
    for (const Fl_Menu_Item* item = choice->menu(); item && item->text; ++item) texts.emplace_back(item->text);
    return texts;
}

// Picks the item of that text as the menu would, callbacks and all.
void pick(Fl_Choice* choice, const std::string& text) {
    const Texts texts = itemTexts(choice);
    const auto found = std::find(texts.begin(), texts.end(), text);
    // In a helper an ASSERT leaves only the helper: the failure is recorded, nothing is picked and
    // the calling test goes on with its next statement.
    ASSERT_NE(found, texts.end()) << text << " is not an item";
    // The distance from the start of the texts is the item's index in the menu. With Auto, 144 Hz
    // and 55 Hz, the text "55 Hz" is found at 2 and so picks menu() + 2.
    choice->picked(choice->menu() + (found - texts.begin()));
}


struct Box {
    int x, y, w, h;
    // The comparisons are strict, so boxes that only touch do not overlap: one from 0 to 10 and
    // one starting at 10 fail the test 10 < 0 + 10.
    bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

// Position and height are the widget's own, but the width is the one focusFrameWidth reports. The
// overlap checks therefore work with that width and not with w().
Box boxOf(const Fl_Widget& widget) {
    return Box{widget.x(), widget.y(), focusFrameWidth(widget), widget.h()};
}

// The label's box sits on the widget's top edge and ends at its right edge. For a widget at x 400
// that is 100 wide, a label of 60 covers 440 to 500. Starting the measurement from a width of 0
// keeps the text from being wrapped.
Box labelAbove(const Fl_Widget& widget) {
    int w = 0, h = 0;
    widget.measure_label(w, h);
    return Box{widget.x() + widget.w() - w, widget.y() - h, w, h};
}

// A choice draws its label outside its own box, so it counts as two boxes. Other widgets count as
// their own box alone.
std::vector<Box> covered(Fl_Widget* widget) {
    std::vector<Box> boxes{boxOf(*widget)};
    if (dynamic_cast<Fl_Choice*>(widget)) boxes.push_back(labelAbove(*widget));
    return boxes;
}

// Each test gets a window from WindowTest and then calls start() to fill it as a launch would. To
// play the next launch a test calls rebuild() and then start() again, in that order, because
// rebuild() leaves SDL's video down and the new window without its choices.
class RefreshChoice : public WindowTest {
protected:
    void SetUp() override {
        // The variable holds the command that arrange() runs, so the test stops here, before a
        // window is built, when it was not started under the script.
        ASSERT_NE(std::getenv("ORVEX_TWO_DISPLAYS"), nullptr) << "run under tests/support/with-two-displays.sh";
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();
        // These two undo the "unplug" and "tall" that tests below arrange. They run after every
        // test, also one that failed halfway, so the next one finds both displays again.
        arrange("plug");
        arrange("plain");
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Runs the script with one word as its argument. An exit status other than 0 is recorded as a
    // failure, with the command as its message.
    static void arrange(const char* how) {
        const std::string command = std::string(std::getenv("ORVEX_TWO_DISPLAYS")) + " " + how;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // As the launcher starts, over the stored `entries`: the settings read
    // against the displays, the chosen display's sizes, the scaling, the
    // choices shown.
    void start(const std::vector<std::string>& entries = {}) {
        // Without entries the file is left as it is. The storing test depends on this: it writes
        // the settings, rebuilds and calls start() with nothing, so that what Launch stored is
        // what gets read.
        if (!entries.empty()) writeText(scratch_.path() / "launcher.prefs", prefsFile(entries));
        // The displays can be asked for only once SDL's video is up, so this comes before
        // connectedDisplays(). SDL counts these calls, which is why rebuild() and TearDown() each
        // give one back.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(vrel::SDLGetNumDisplays(), 2);
        const ChoicesToShow read = readPrefs(settingsPlace(), connectedDisplays());
        choices_ = read.choices;
        // The sizes are added before the scaling, as the scaling sets the label size of the items
        // that are in the menu at that moment.
        addDisplayModeItems(read.modes);
        scaleForTallDisplay();
        fitLabels(myWindow);
        finalize_ui();
    }

    // A new window, as the next start makes, with SDL's video to start again.
    void rebuild() {
        // The loop was given pointers to this window and its Launch button, so it has to be
        // removed before the window is deleted.
        removeEventLoop();
        delete myWindow;
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // choices_ still holds the previous run's values here; start() replaces them with what it
        // reads.
        ASSERT_NE(build_ui(choices_, launchFromWindow), nullptr);
        installEventLoop(PadTargets{myWindow, launch_button});
    }

    // The game's words for the choices the window holds now.
    std::string words() const {
        std::string joined;
        for (const std::string& word : gameArguments(choices_)) joined += (joined.empty() ? "" : " ") + word;
        return joined;
    }

    std::string stored(const char* key) const {
        const std::string text = readText(scratch_.path() / "launcher.prefs");
        // The leading newline and the colon tie the match to a whole key at the start of a line,
        // so a key that merely ends in the same letters is not taken.
        const std::string start = std::string("\n") + key + ":";
        const std::size_t at = text.find(start);
        if (at == std::string::npos) return "(none)";
        const std::size_t from = at + start.size();
        // The value runs to the end of its line: "RefreshRate:144" gives "144". On a last line
        // without a newline find() returns npos, and substr() then stops at the end of the text.
        return text.substr(from, text.find('\n', from) - from);
    }

    // Calls the action directly, with no controller event involved. The targets are built anew for
    // each press, so they name the current window even after rebuild().
    static void pad(PadAction action, int times = 1) {
        for (int i = 0; i < times; ++i) performPadAction(action, PadTargets{myWindow, launch_button});
    }

    // Has to stay declared before prefPath_, which takes its path: members are constructed in the
    // order of their declaration.
    ScratchDir scratch_;
    PrefPathOverride prefPath_{scratch_.path().c_str()};
    orvextest::LogCapture log_;
};

TEST_F(RefreshChoice, ItemsPerSizeAndPerDisplay) {
    start();
    EXPECT_EQ(itemTexts(refresh_choice), kDisplay0Fast) << "Auto resolution: the desktop's size";
    struct Row {
        const char* display;
        const char* size;
        Texts items;
    };
    // The rows run in this order on one window, each starting from the display and size the row
    // before it left. Auto is tried on both displays, since it stands for a different desktop size
    // on each.
    const Row rows[] = {
        {"DUMMY0", "1920x1080", kDisplay0Fast}, {"DUMMY0", "1280x720", kSlowOnly},  {"DUMMY0", "Auto", kDisplay0Fast},
        {"DUMMY1", "Auto", kDisplay1Fast},      {"DUMMY1", "1600x900", kDisplay1Fast}, {"DUMMY1", "1024x768", kSlowOnly},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.display << " " << row.size);
        // The display goes first, because the size is then looked up among the items that display
        // offers.
        pick(display_choice, row.display);
        pick(resolution, row.size);
        EXPECT_EQ(itemTexts(refresh_choice), row.items);
        // The last item is a rate in every row, never Auto, so this looks at an item that depends
        // on the size. With three items it is menu() + 2.
        const Fl_Menu_Item* last = refresh_choice->menu() + row.items.size() - 1;
        EXPECT_EQ(last->labelfont(), resolution->menu()->labelfont()) << "in the Resolution items' look";
        EXPECT_EQ(last->labelsize(), resolution->menu()->labelsize());
    }
    // With Auto selected there is no rate to lose, so none of the changes of size or display may
    // log one.
    EXPECT_EQ(log_.count(dropped(144)) + log_.count(dropped(75)) + log_.count(dropped(55)), 0) << "Auto all along";
}

TEST_F(RefreshChoice, ARateIsKeptWhereTheNewSizeOffersItElseAuto) {
    start();
    struct Step {
        const char* what;
        Fl_Choice* choice;
        const char* item;     // picked
        const char* refresh;  // shown afterwards
        int droppedRate;      // told by a log line, or 0
    };
    Fl_Choice* const size = resolution;
    Fl_Choice* const rate = refresh_choice;
    // Each step starts from the state the step before it left, so rows cannot be reordered or
    // taken out singly. The 144 Hz lost at 1280x720 does not come back with 1920x1080: a dropped
    // rate is forgotten, not put aside.
    const Step steps[] = {
        {"1920x1080", size, "1920x1080", "Auto", 0},
        {"144 Hz", rate, "144 Hz", "144 Hz", 0},
        {"to 1280x720, which lacks it", size, "1280x720", "Auto", 144},
        {"back: Auto stays", size, "1920x1080", "Auto", 0},
        {"55 Hz", rate, "55 Hz", "55 Hz", 0},
        {"to 1280x720, which has it", size, "1280x720", "55 Hz", 0},
        {"to display 1, whose 1280x720 has it", display_choice, "DUMMY1", "55 Hz", 0},
        {"Auto: display 1's 1600x900 has it too", size, "Auto", "55 Hz", 0},
        {"75 Hz", rate, "75 Hz", "75 Hz", 0},
        {"back to display 0, whose desktop lacks 75 Hz", display_choice, "DUMMY0", "Auto", 75},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        pick(step.choice, step.item);
        EXPECT_STREQ(refresh_choice->text(), step.refresh);
        if (step.droppedRate) {
            // The log covers the whole test, so a count of 1 also rules out a second line for the
            // same loss.
            EXPECT_EQ(log_.count(dropped(step.droppedRate)), 1) << "once, when it went";
        }
    }
    // 55 Hz outlives a change of size, one of display and one to Auto. It goes when 75 Hz is
    // picked by hand, which is a choice and not a drop.
    EXPECT_EQ(log_.count(dropped(55)), 0);
}

TEST_F(RefreshChoice, WindowedMakesItInactiveAndPassesNoRate) {
    start();
    pick(resolution, "1920x1080");
    pick(refresh_choice, "144 Hz");
    EXPECT_EQ(words(), "../MacOS/Orvex -no_launcher -width 1920 -height 1080 -refresh 144");

    windowed->value(1);
    // Setting a button's value in code does not run its callback in FLTK, so the click is
    // completed by hand here and below.
    windowed->do_callback();
    EXPECT_FALSE(refresh_choice->active());
    const std::vector<Fl_Widget*> order = focusOrder(myWindow);
    EXPECT_EQ(std::find(order.begin(), order.end(), refresh_choice), order.end()) << "neither Tab nor the controller";
    EXPECT_EQ(words(), "../MacOS/Orvex -no_launcher -windowed -width 1920 -height 1080");
    EXPECT_EQ(choices_.refreshRate, 144) << "kept for full screen";

    windowed->value(0);
    windowed->do_callback();
    EXPECT_TRUE(refresh_choice->active());
    EXPECT_EQ(words(), "../MacOS/Orvex -no_launcher -width 1920 -height 1080 -refresh 144");

    windowed->value(1);
    windowed->do_callback();
    // Reset is called while Windowed is ticked and 144 Hz is still held, so both have to change
    // for the two checks to pass.
    resetPrefs(nullptr, nullptr);
    EXPECT_TRUE(refresh_choice->active()) << "Reset unticks Windowed";
    EXPECT_STREQ(refresh_choice->text(), "Auto");
}

TEST_F(RefreshChoice, TheRateIsStoredAndReadBackOrDropped) {
    start();
    EXPECT_EQ(choices_.refreshRate, 0);
    pick(resolution, "1920x1080");
    pick(refresh_choice, "144 Hz");
    ASSERT_TRUE(writePrefs(settingsPlace(), choices_));
    // The window and its choices are thrown away between writing and reading, so the values
    // checked next can only come from the file.
    rebuild();
    start();
    EXPECT_EQ(stored("RefreshRate"), "144");
    EXPECT_STREQ(resolution->text(), "1920x1080");
    EXPECT_STREQ(refresh_choice->text(), "144 Hz");

    struct Row {
        const char* name;
        std::vector<std::string> entries;
        const char* size;
        const char* refresh;
        int droppedRate;
    };
    // Auto resolution is judged by the desktop's size: on display 0 that is 1920x1080, so the
    // stored 144 Hz stays. "fast" reads as 0, which is Auto itself, and therefore no loss is
    // logged, unlike for 120, a real number that no mode has.
    const Row rows[] = {
        {"a file without it", {"Resolution:1", "ResolutionWidth:1920", "ResolutionHeight:1080"}, "1920x1080", "Auto", 0},
        {"a size that lacks it", {"Resolution:2", "ResolutionWidth:1280", "ResolutionHeight:720", "RefreshRate:144"},
         "1280x720", "Auto", 144},
        {"Auto resolution: the desktop's rates", {"Resolution:0", "RefreshRate:144"}, "Auto", "144 Hz", 0},
        {"the second display's own rate",
         {"Resolution:1", "ResolutionWidth:1600", "ResolutionHeight:900", "RefreshRate:75", "DisplayName:DUMMY1",
          "DisplayIndex:1"},
         "1600x900", "75 Hz", 0},
        {"a rate no mode has", {"Resolution:0", "RefreshRate:120"}, "Auto", "Auto", 120},
        {"text that is not a rate", {"Resolution:0", "RefreshRate:fast"}, "Auto", "Auto", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rebuild();
        // log_ lives through all rows, so the row's own line is counted as the difference from
        // before its start.
        const int before = row.droppedRate ? log_.count(dropped(row.droppedRate)) : 0;
        start(row.entries);
        EXPECT_STREQ(resolution->text(), row.size);
        EXPECT_STREQ(refresh_choice->text(), row.refresh);
        if (row.droppedRate) {
            EXPECT_EQ(log_.count(dropped(row.droppedRate)), before + 1);
        }
        // The -refresh word has to appear exactly when a rate is shown; Auto passes none.
        const bool rated = std::string(row.refresh) != "Auto";
        EXPECT_EQ(words().find(" -refresh ") != std::string::npos, rated) << words();
    }
}

TEST_F(RefreshChoice, TheDisplayUnpluggedTakesItsRateAlong) {
    start({"Resolution:1", "ResolutionWidth:1600", "ResolutionHeight:900", "RefreshRate:75", "DisplayName:DUMMY1",
           "DisplayIndex:1"});
    ASSERT_STREQ(refresh_choice->text(), "75 Hz");
    arrange("unplug");
    // The change reaches SDL through the X server some time after the script returns, so the loop
    // waits for it, at most 200 rounds of 10 ms or about two seconds. It ends as soon as the
    // Display choice is hidden.
    for (int i = 0; i < 200 && display_choice->visible(); ++i) {
        // SDL has to take in the X events first, so that followDisplayChanges() can see a change;
        // FLTK then gets its turn.
        SDL_PumpEvents();
        followDisplayChanges();
        Fl::check();
        SDL_Delay(10);
    }
    ASSERT_FALSE(display_choice->visible()) << "the choice stayed";
    EXPECT_EQ(itemTexts(refresh_choice), kDisplay0Fast);
    EXPECT_STREQ(refresh_choice->text(), "Auto");
    EXPECT_EQ(log_.count(dropped(75)), 1);
}

TEST_F(RefreshChoice, ItStandsInFreeSpaceAfterResolutionAtBothScales) {
    for (const char* how : {"plain", "tall"}) {
        SCOPED_TRACE(how);
        // The rebuild shuts SDL's video down before the displays are rearranged, so start() brings
        // it up on the new arrangement.
        rebuild();
        arrange(how);
        start();

        const bool tall = std::string(how) == "tall";
        // These are the formula's results for a display 1440 high: 602 x 4/3 is 802.67, rounded to
        // 803, and a label of 20 becomes 26.67, rounded to 27.
        EXPECT_EQ(myWindow->w(), tall ? 803 : 602);
        EXPECT_EQ(refresh_choice->labelsize(), tall ? 27 : 20);
        EXPECT_EQ(refresh_choice->menu()->labelsize(), tall ? 27 : 20);
        EXPECT_EQ(refresh_choice->x(), display_choice->x()) << "in Display's column";
        EXPECT_EQ(refresh_choice->w(), display_choice->w());
        EXPECT_EQ(refresh_choice->y(), fps->y()) << "on FPS's row";
        EXPECT_EQ(refresh_choice->align(), resolution->align());
        EXPECT_NE(refresh_choice->tooltip(), nullptr);
        const Box window{0, 0, myWindow->w(), myWindow->h()};
        for (const Box& box : covered(refresh_choice))
            EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.w <= window.w && box.y + box.h <= window.h);
        // The casts give the list one element type; pointers to different widget classes would not
        // form a list.
        for (Fl_Widget* other : {static_cast<Fl_Widget*>(windowed), static_cast<Fl_Widget*>(vsync),
                                 static_cast<Fl_Widget*>(post_process), static_cast<Fl_Widget*>(resolution),
                                 static_cast<Fl_Widget*>(fps), static_cast<Fl_Widget*>(launcher_enabled),
                                 static_cast<Fl_Widget*>(launch_button), static_cast<Fl_Widget*>(reset_button),
                                 static_cast<Fl_Widget*>(display_choice)}) {
            SCOPED_TRACE(other->label());
            for (const Box& theirs : covered(other))
                for (const Box& mine : covered(refresh_choice)) EXPECT_FALSE(mine.overlaps(theirs)) << "covers it";
        }
        const std::vector<Fl_Widget*> order = focusOrder(myWindow);
        const auto at = std::find(order.begin(), order.end(), resolution);
        ASSERT_NE(at, order.end());
        // Makes sure there is a next widget before the line below reads it.
        ASSERT_NE(at + 1, order.end());
        EXPECT_EQ(*(at + 1), refresh_choice) << "Tab: right after Resolution";
    }
}

TEST_F(RefreshChoice, TheControllerReachesItAndChangesTheRate) {
    start();
    // The focus is set and read back below, so the window is shown first and FLTK gets a turn to
    // handle that.
    myWindow->show();
    Fl::check();
    resolution->take_focus();
    pad(PadAction::PickNext);  // 1920x1080
    ASSERT_STREQ(resolution->text(), "1920x1080");
    pad(PadAction::FocusNext);
    ASSERT_EQ(Fl::focus(), refresh_choice);
    pad(PadAction::PickNext);
    EXPECT_STREQ(refresh_choice->text(), "144 Hz");
    // From 144 Hz the first press reaches 55 Hz and the other two change nothing. If the choice
    // wrapped round, it would end on 144 Hz again.
    pad(PadAction::PickNext, 3);  // stops at the last
    EXPECT_STREQ(refresh_choice->text(), "55 Hz");
    pad(PadAction::PickPrevious);
    // Looks at the stored choice and not the shown text, so the controller's pick has to have run
    // the callback too.
    EXPECT_EQ(choices_.refreshRate, 144);
    pad(PadAction::FocusNext);
    EXPECT_EQ(Fl::focus(), fps);
    // Two steps back from FPS: over Refresh to Resolution.
    pad(PadAction::FocusPrevious, 2);
    pad(PadAction::PickNext);  // Resolution to 1280x720, which lacks 144 Hz
    EXPECT_STREQ(refresh_choice->text(), "Auto");
    EXPECT_EQ(log_.count(dropped(144)), 1);
}

}  // namespace
}  // namespace launchertest
