// The demo's frame drawn on SDL's software renderer, with virtual controllers
// plugged in through the layer, and read back as a user would: the picture
// goes through OCR (tests/support/read-screen.sh), and the words on it are
// compared. The binary
// lies in a bundle-shaped folder (MacOS/ beside Resources/fonts/), so the
// font is found where the demo looks for it.
#include "DemoView.h"
#include "GameFlags.h"
#include "LogCapture.h"
#include "SDLBoilerplate.h"
#include "VirtualController.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lower-case letters and digits only, so OCR's reading of "_", "-" and
// spacing does not matter.
std::string squeezed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string readWithOcr(const fs::path& picture) {
    const std::string command = std::string(ORVEX_READ_SCREEN) + " '" + picture.string() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
    return text;
}

SDL_Joystick* attachController(const char* name) {
    const int deviceIndex = orvextest::attachVirtualController({name});
    if (deviceIndex < 0) return nullptr;
    vrel::SDLPumpEvents(nullptr);  // the layer opens it into a slot
    return SDL_JoystickOpen(deviceIndex);
}

class DemoViewTest : public testing::Test {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    void SetUp() override {
        vrel::SDLInit(nullptr, nullptr, SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        vrel::SDLControllerInit();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        for (SDL_Joystick* joystick : joysticks_) {
            const SDL_JoystickID instanceId = SDL_JoystickInstanceID(joystick);
            SDL_JoystickClose(joystick);
            orvextest::detachVirtualController(instanceId);
        }
        // Each case tears down and sets up again, so nothing closed may stay.
        joysticks_.clear();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        if (surface_) SDL_FreeSurface(surface_);
        surface_ = nullptr;
        TTF_Quit();
        vrel::SDLShutdown();
    }

    void plugIn(const char* name) {
        SDL_Joystick* joystick = attachController(name);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        joysticks_.push_back(joystick);
    }

    // Draws one frame of a demo started with `argv` into surface_.
    void drawFrame(std::vector<const char*> argv) {
        argv.insert(argv.begin(), "Orvex");
        const game::GameFlags flags = game::parseGameFlags(static_cast<int>(argv.size()), argv.data());
        game::DemoView view(flags);
        view.draw(renderer_);
        SDL_RenderPresent(renderer_);
    }

    // Draws one frame of a demo started with `argv` and returns the words on it.
    std::string drawAndRead(std::vector<const char*> argv) {
        drawFrame(std::move(argv));
        // OCR's picture reader takes plain 24-bit BMP files only.
        SDL_Surface* plain = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_BGR24, 0);
        if (!plain) return {};
        const fs::path picture = fs::path(std::getenv("XDG_DATA_HOME")) / "frame.bmp";
        const bool saved = SDL_SaveBMP(plain, picture.string().c_str()) == 0;
        SDL_FreeSurface(plain);
        return saved ? readWithOcr(picture) : std::string();
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<SDL_Joystick*> joysticks_;
    orvextest::LogCapture log_;
};

struct Case {
    const char* name;
    std::vector<const char*> controllers;  // plugged in, in this order
    std::vector<const char*> argv;
    std::vector<const char*> shown;
    std::vector<const char*> notShown;
    bool gameWindow = false;  // a hidden one, on the dummy driver's one display
};

TEST_F(DemoViewTest, ShowsItsFlagsItsKeysAndEachControllerBySlotAndName) {
    const Case cases[] = {
        {"no controller", {}, {"-no_launcher", "-windowed", "-30fps", "-width", "800", "-height", "600"},
         {"Started with: -no_launcher -windowed -30fps -width 800 -height 600",
          "Keys: Escape quits, F toggles full screen", "Connect a controller"},
         {"Slot 1"}},
        {"no flags", {}, {}, {"Started with: no flags", "Connect a controller"}, {}},
        {"one controller", {"Orvex Test Pad"}, {"-no_launcher", "-no_post"},
         {"Started with: -no_launcher -no_post", "Keys: Escape quits, F toggles full screen",
          "Slot 1: Orvex Test Pad", "Slot 2: free", "Slot 3: free", "Slot 4: free"},
         {"Connect a controller"}},
        {"two controllers", {"Left Stick Box", "Right Wheel Pad"}, {"-windowed"},
         {"Slot 1: Left Stick Box", "Slot 2: Right Wheel Pad", "Slot 3: free"},
         {"Connect a controller"}},
        {"no game window: no display to name", {}, {}, {"Connect a controller"}, {"Display"}},
        // The dummy driver names its display by its index, and knows no rate of its mode.
        {"the display of the game window and its mode", {}, {"-windowed"},
         {"Started with: -windowed", "Keys: Escape quits", "Display 0: 0, 1024x768", "Connect a controller"},
         {"Hz"},
         true},
        {"a refresh rate among the flags", {}, {"-width", "1024", "-height", "768", "-refresh", "60"},
         {"Started with: -width 1024 -height 768 -refresh 60"}, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        for (const char* name : row.controllers) plugIn(name);
        if (row.gameWindow) vrel::SDLCreateWindow(320, 240, "Orvex", 0);
        const std::string read = drawAndRead(row.argv);
        const std::string words = squeezed(read);
        for (const char* text : row.shown) EXPECT_NE(words.find(squeezed(text)), std::string::npos) << "[" << text << "] not in:\n" << read;
        for (const char* text : row.notShown) EXPECT_EQ(words.find(squeezed(text)), std::string::npos) << "[" << text << "] in:\n" << read;
    }
    for (const orvextest::LogLine& line : log_.lines()) EXPECT_NE(line.priority, SDL_LOG_PRIORITY_ERROR) << line.text;
}

// Relative lightness (0..255) of the drawn frame's pixel.
double lightnessAt(const SDL_Surface* surface, int x, int y) {
    const Uint32 pixel = static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

// Post Process shows as a vignette a person sees: every corner at most a
// third as light as the middle, which the effect leaves as it is; without
// it the corners are as light as the middle. The middle is sampled between
// the header and "Connect a controller", where only the background shows.
TEST_F(DemoViewTest, PostProcessDarkensTheCornersAndLeavesTheMiddle) {
    const SDL_Point corners[] = {{1, 1}, {kWidth - 2, 1}, {1, kHeight - 2}, {kWidth - 2, kHeight - 2}};
    const SDL_Point middle{kWidth / 2, kHeight * 2 / 5};

    drawFrame({"-no_post"});
    const double plainMiddle = lightnessAt(surface_, middle.x, middle.y);
    for (const SDL_Point& corner : corners)
        EXPECT_NEAR(lightnessAt(surface_, corner.x, corner.y), plainMiddle, 1.0) << "-no_post, corner " << corner.x << "," << corner.y;

    drawFrame({});
    EXPECT_NEAR(lightnessAt(surface_, middle.x, middle.y), plainMiddle, 1.0) << "the middle changed";
    for (const SDL_Point& corner : corners)
        EXPECT_LE(lightnessAt(surface_, corner.x, corner.y), plainMiddle / 3) << "corner " << corner.x << "," << corner.y;
    EXPECT_GT(plainMiddle, 30.0) << "a background this dark hides any vignette";
}

}  // namespace
