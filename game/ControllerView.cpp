/*
 * Paints the state of each controller slot as a panel in a grid. drawControllers walks the slots,
 * controllerPanel works out each one's rectangle, and drawSlot fills it with button squares and
 * axis bars. Buttons and axes are read from the layer during the drawing and nothing is kept here,
 * so a frame shows whatever the layer holds at that moment.
 */
#include "ControllerView.h"

#include "SDLBoilerplate.h"

namespace game {

namespace {

struct Colour {
    Uint8 r, g, b, a;
};

constexpr Colour kPanelFree = {28, 30, 36, 255};
constexpr Colour kPanelConnected = {44, 52, 70, 255};
constexpr Colour kButtonUp = {70, 76, 90, 255};
constexpr Colour kButtonDown = {240, 190, 60, 255};
constexpr Colour kAxisTrack = {60, 64, 76, 255};
constexpr Colour kAxisValue = {90, 200, 140, 255};

constexpr int kGridColumns = 2;
constexpr int kMargin = 12;

// Leaves the renderer's draw colour changed.
void fill(SDL_Renderer* renderer, const Colour& colour, const SDL_Rect& rect) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRect(renderer, &rect);
}

// Sticks are centred on the track; triggers (0..32767) grow from its left end.
SDL_Rect axisValueRect(const SDL_Rect& track, int axis, Sint16 value) {
    const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // Multiplying before dividing keeps the fraction: on a track 200 wide, 16384 gives 100 pixels.
    if (trigger) return SDL_Rect{track.x, track.y, track.w * value / 32767, track.h};
    const int centre = track.x + track.w / 2;
    const int reach = (track.w / 2) * value / 32767;
    // A rectangle's width can't be negative, so a value below zero moves the left edge instead: a
    // reach of -30 starts 30 left of the centre and is 30 wide.
    return reach >= 0 ? SDL_Rect{centre, track.y, reach, track.h} : SDL_Rect{centre + reach, track.y, -reach, track.h};
}

void drawSlot(SDL_Renderer* renderer, int slot, const SDL_Rect& panel, int labelHeight) {
    const bool connected = vrel::SDLControllerIsConnected(slot);
    fill(renderer, connected ? kPanelConnected : kPanelFree, panel);
    if (!connected) return;

    const int inner = panel.w - 2 * kMargin;
    // Each button takes its side plus a gap of 4; the side never drops below 4, even in a narrow
    // panel.
    const int buttonSide = SDL_max(4, inner / vrel::kControllerButtons - 4);
    const int buttonTop = panel.y + kMargin + labelHeight;
    for (int button = 0; button < vrel::kControllerButtons; ++button) {
        const bool down = vrel::SDLControllerGetButton(static_cast<SDL_GameControllerButton>(button), slot) != 0;
        const SDL_Rect square{panel.x + kMargin + button * (buttonSide + 4), buttonTop, buttonSide, buttonSide};
        fill(renderer, down ? kButtonDown : kButtonUp, square);
    }

    const int top = buttonTop + kMargin + buttonSide;
    // The axes share the height left under the buttons. The minimum of 6 keeps a track 2 pixels
    // high after its gap of 4.
    const int rowHeight = SDL_max(6, (panel.y + panel.h - kMargin - top) / vrel::kControllerAxes);
    for (int axis = 0; axis < vrel::kControllerAxes; ++axis) {
        const SDL_Rect track{panel.x + kMargin, top + axis * rowHeight, inner, rowHeight - 4};
        fill(renderer, kAxisTrack, track);
        const Sint16 value = vrel::SDLControllerGetAxis(static_cast<SDL_GameControllerAxis>(axis), slot);
        fill(renderer, kAxisValue, axisValueRect(track, axis, value));
    }
}

}  // namespace

SDL_Rect controllerPanel(int slot, const SDL_Rect& area) {
    // Rounds up, so an odd last slot still gets a row.
    const int rows = (vrel::kMaxControllers + kGridColumns - 1) / kGridColumns;
    // Margins lie only between panels: an area 612 wide gives two of 300, the second starting at
    // 312.
    const int panelWidth = (area.w - (kGridColumns - 1) * kMargin) / kGridColumns;
    const int panelHeight = (area.h - (rows - 1) * kMargin) / rows;
    const int column = slot % kGridColumns;
    const int row = slot / kGridColumns;
    return SDL_Rect{area.x + column * (panelWidth + kMargin), area.y + row * (panelHeight + kMargin), panelWidth,
                    panelHeight};
}

SDL_Point panelLabelCorner(const SDL_Rect& panel) {
    // Half a margin down, while the buttons start a full margin plus labelHeight down, so a label
    // of that height ends above them.
    return SDL_Point{panel.x + kMargin, panel.y + kMargin / 2};
}

void drawControllers(SDL_Renderer* renderer, const SDL_Rect& area, int labelHeight) {
    for (int slot = 0; slot < vrel::kMaxControllers; ++slot) drawSlot(renderer, slot, controllerPanel(slot, area), labelHeight);
}

}  // namespace game
