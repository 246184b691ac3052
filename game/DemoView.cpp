#include "DemoView.h"

#include "ControllerView.h"
#include "DemoFont.h"

namespace game {

namespace {

constexpr const char* kStartedWithText = "Started with: %s";
constexpr const char* kNoFlagsText = "no flags";
constexpr const char* kKeysText = "Keys: Escape quits, F toggles full screen";
constexpr const char* kDisplayText = "Display %d: %s";  // SDL's index, as -display takes it
constexpr const char* kDisplayModeText = "Display %d: %s, %dx%d @ %d Hz";  // the mode it runs now
constexpr const char* kDisplaySizeText = "Display %d: %s, %dx%d";            // of a rate SDL does not know
constexpr const char* kConnectText = "Connect a controller";
constexpr const char* kSlotText = "Slot %d: %s";  // slots are counted from 1 on the screen
constexpr const char* kFreeSlotText = "free";
constexpr const char* kUnnamedText = "unnamed controller";
constexpr int kHeaderLines = 3;  // started with, keys, display

// Light enough for the vignette's darkening to show.
constexpr SDL_Color kBackground = {46, 52, 66, 255};
constexpr SDL_Color kHeaderColour = {200, 205, 215, 255};
constexpr SDL_Color kLabelColour = {235, 238, 245, 255};
constexpr SDL_Color kFreeLabelColour = {120, 126, 140, 255};

const char* controllerName(int slot) {
    const char* name = SDL_GameControllerName(vrel::g_sdlControllers[slot]);
    return name ? name : kUnnamedText;
}

// "Display 1: DUMMY1, 1920x1080 @ 144 Hz"; nothing for no display.
void describeDisplay(int display, char* text, size_t size) {
    if (display < 0) return;
    const char* name = vrel::SDLGetDisplayName(display);
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0)
        SDL_snprintf(text, size, kDisplayText, display, name);
    else if (mode.refresh_rate > 0)
        SDL_snprintf(text, size, kDisplayModeText, display, name, mode.w, mode.h, mode.refresh_rate);
    else
        SDL_snprintf(text, size, kDisplaySizeText, display, name, mode.w, mode.h);
}

}  // namespace

DemoView::DemoView(const GameFlags& flags) : postProcess_(!flags.noPost) {
    char flagText[TextLine::kTextBytes] = {};
    describeGameFlags(flags, flagText, sizeof flagText);
    SDL_snprintf(startedWith_, sizeof startedWith_, kStartedWithText, flagText[0] ? flagText : kNoFlagsText);
}

DemoView::~DemoView() {
    if (font_) TTF_CloseFont(font_);
}

// The text grows with the frame; a new size re-renders every line once.
void DemoView::fitFont(int height) {
    const int size = demoFontSize(height);
    if (size == fontSize_ || fontFailed_) return;
    fontSize_ = size;
    if (!font_) {
        font_ = openDemoFont(size);
        fontFailed_ = font_ == nullptr;
    } else if (TTF_SetFontSize(font_, size) != 0) {
        vrel::SDLReportError(__FILE__, __LINE__, __func__, TTF_GetError());
    }
}

// Asked each frame: the window may be moved to another display, and a full
// screen changes the display's mode.
void DemoView::drawDisplayLine(SDL_Renderer* renderer, int x, int y) {
    char text[TextLine::kTextBytes] = {};
    describeDisplay(vrel::SDLGetWindowDisplayIndex(), text, sizeof text);
    displayLine_.set(renderer, font_, fontSize_, text, kHeaderColour);
    displayLine_.draw(renderer, x, y);
}

void DemoView::drawHeader(SDL_Renderer* renderer, int margin) {
    startedLine_.set(renderer, font_, fontSize_, startedWith_, kHeaderColour);
    keysLine_.set(renderer, font_, fontSize_, kKeysText, kHeaderColour);
    startedLine_.draw(renderer, margin, margin);
    keysLine_.draw(renderer, margin, margin + lineSkip());
    drawDisplayLine(renderer, margin, margin + 2 * lineSkip());
}

int DemoView::lineSkip() const {
    return font_ ? TTF_FontLineSkip(font_) : 0;
}

void DemoView::drawSlotLabels(SDL_Renderer* renderer, const SDL_Rect& area) {
    char text[TextLine::kTextBytes];
    for (int slot = 0; slot < vrel::kMaxControllers; ++slot) {
        const bool connected = vrel::SDLControllerIsConnected(slot);
        SDL_memset(text, 0, sizeof text);
        SDL_snprintf(text, sizeof text, kSlotText, slot + 1, connected ? controllerName(slot) : kFreeSlotText);
        slotLines_[slot].set(renderer, font_, fontSize_, text, connected ? kLabelColour : kFreeLabelColour);
        const SDL_Point corner = panelLabelCorner(controllerPanel(slot, area));
        slotLines_[slot].draw(renderer, corner.x, corner.y);
    }
}

// The scene first, then the post-process pass over it, then the text, which
// stays readable however dark the corners get.
void DemoView::draw(SDL_Renderer* renderer) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    fitFont(height);
    SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
    SDL_RenderClear(renderer);

    const int margin = SDL_max(8, height / 60);
    const int top = margin + kHeaderLines * lineSkip() + margin;
    const SDL_Rect area{margin, top, width - 2 * margin, height - top - margin};
    const bool anyController = vrel::SDLControllerIsConnected(-1);  // -1: any slot
    if (anyController) drawControllers(renderer, area, lineSkip());
    if (postProcess_) vignette_.draw(renderer);

    drawHeader(renderer, margin);
    if (anyController) {
        drawSlotLabels(renderer, area);
    } else {
        connectLine_.set(renderer, font_, fontSize_, kConnectText, kLabelColour);
        connectLine_.draw(renderer, area.x + (area.w - connectLine_.width()) / 2,
                          area.y + (area.h - connectLine_.height()) / 2);
    }
}

}  // namespace game
