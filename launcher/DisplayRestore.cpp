/*
 * Compares the displays a game record kept with those the X server shows now, and sets the ones
 * that differ back to their recorded size and rate. putDisplaysBack() hands the open X connection
 * to putBackOnX(), which lists the active CRTCs, lets displaysToPutBack() choose by plain
 * comparison, and changes the chosen ones one at a time. Results travel as pairs of positions, one
 * into the record and one into the current list, so both must stay unchanged while the pairs are
 * in use. The X part is left out on macOS.
 */
#include "DisplayRestore.h"

#include <SDL.h>

#if !defined(__APPLE__)
#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#endif

#include <cmath>
#include <cstdlib>

namespace {

constexpr char kPutBackLog[] = "The game left the display [%s] at %dx%d; it is put back to its desktop mode %dx%d at %d Hz";
constexpr char kNotPutBackLog[] = "The game left the display [%s] at %dx%d; it could not be put back to %dx%d: %s";
constexpr char kOneSentence[] = "The display %s was put back to %dx%d.";
constexpr char kSeveralSentence[] = "The displays %s were put back to their desktop modes.";

bool samePlace(const vrel::GameRecordDisplay& recorded, const DisplayNow& now) {
    return recorded.x == now.x && recorded.y == now.y;
}

// -1 for none.
int displayNowOf(const vrel::GameRecordDisplay& recorded, const std::vector<DisplayNow>& now) {
    int found = -1;
    for (int i = 0; i < static_cast<int>(now.size()); ++i) {
        if (!samePlace(recorded, now[static_cast<size_t>(i)])) continue;
        // Mirrored displays share a place, so the name decides between them; without a match by
        // name the first one at that place is taken.
        if (now[static_cast<size_t>(i)].name == recorded.name) return i;
        if (found < 0) found = i;
    }
    return found;
}

bool inDesktopMode(const vrel::GameRecordDisplay& recorded, const DisplayNow& now) {
    // A rate of 0 means unknown and must not count as a difference: with equal sizes, 60 recorded
    // against 0 now passes as the desktop mode, 60 against 50 does not.
    const bool ratesKnown = recorded.refreshRate > 0 && now.refreshRate > 0;
    return recorded.w == now.w && recorded.h == now.h && (!ratesKnown || recorded.refreshRate == now.refreshRate);
}

#if !defined(__APPLE__)

// X reports a refused change as an error event, which would end the program
// through Xlib's default handler: it is caught while the change is made.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display) : display_(display) {
        // Xlib's handler gets no user data, so the code lives in a static that each new trap
        // clears. Two traps at once would share it.
        caught_ = 0;
        previous_ = XSetErrorHandler(onError);
    }
    // Brings back the handler found at construction, so traps have to end in the reverse order of
    // their making.
    ~XErrorTrap() { XSetErrorHandler(previous_); }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // The error code of the first refusal since the trap was set, or 0.
    int caught() {
        // Xlib buffers requests and errors arrive later; the sync waits until the server has
        // handled all sent so far, so their errors reach onError() while the trap is still set.
        XSync(display_, False);
        return caught_;
    }

private:
    static int onError(Display*, XErrorEvent* event) {
        // Keeps the first error, since later ones may merely follow from it.
        if (!caught_) caught_ = event->error_code;
        return 0;
    }

    static int caught_;
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*);
};
int XErrorTrap::caught_ = 0;

// As SDL 2.26 counts a mode's rate, so that it compares with the recorded one.
int refreshRateOf(const XRRModeInfo& mode) {
    // Guards the division below; 0 is also what the comparison reads as an unknown rate.
    if (mode.hTotal == 0 || mode.vTotal == 0) return 0;
    // Pixel clock over pixels per full frame, blanking included: 148500000 / (2200 * 1125) gives
    // 60, and 59.94 rounds to 60 too.
    return static_cast<int>(std::lround(static_cast<double>(mode.dotClock) /
                                        (static_cast<double>(mode.hTotal) * static_cast<double>(mode.vTotal))));
}

// The pointer leads into `resources` and is valid until those are freed.
const XRRModeInfo* modeInfo(const XRRScreenResources& resources, RRMode id) {
    for (int i = 0; i < resources.nmode; ++i)
        if (resources.modes[i].id == id) return &resources.modes[i];
    return nullptr;
}

// The system's displays: each CRTC that shows something, named by its first output.
struct Crtcs {
    // Both lists grow together, so a position in `displays` finds its CRTC in `ids`.
    std::vector<DisplayNow> displays;
    std::vector<RRCrtc> ids;
};

Crtcs crtcsOf(Display* display, XRRScreenResources& resources) {
    Crtcs crtcs;
    for (int i = 0; i < resources.ncrtc; ++i) {
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, &resources, resources.crtcs[i]);
        if (!crtc) continue;
        // A CRTC without a mode or an output is switched off and shows nothing, so it is left out.
        const XRRModeInfo* mode = crtc->mode != None ? modeInfo(resources, crtc->mode) : nullptr;
        XRROutputInfo* output = crtc->noutput > 0 ? XRRGetOutputInfo(display, &resources, crtc->outputs[0]) : nullptr;
        if (mode && output) {
            // The name is copied by its given length, before the output info that holds it is
            // freed.
            crtcs.displays.push_back({std::string(output->name, static_cast<size_t>(output->nameLen)), crtc->x, crtc->y,
                                      static_cast<int>(mode->width), static_cast<int>(mode->height),
                                      refreshRateOf(*mode)});
            crtcs.ids.push_back(resources.crtcs[i]);
        }
        if (output) XRRFreeOutputInfo(output);
        XRRFreeCrtcInfo(crtc);
    }
    return crtcs;
}

// The output's mode of the recorded size whose rate is nearest the recorded one.
RRMode desktopModeOf(Display* display, XRRScreenResources& resources, RROutput outputId,
                     const vrel::GameRecordDisplay& recorded) {
    XRROutputInfo* output = XRRGetOutputInfo(display, &resources, outputId);
    if (!output) return None;
    RRMode best = None;
    int bestDistance = 0;
    for (int i = 0; i < output->nmode; ++i) {
        const XRRModeInfo* mode = modeInfo(resources, output->modes[i]);
        if (!mode || static_cast<int>(mode->width) != recorded.w || static_cast<int>(mode->height) != recorded.h) continue;
        // With 60 recorded and modes at 50 and 59, the distances are 10 and 1 and 59 wins. On a
        // tie the mode listed first stays. A recorded rate of 0 makes the lowest rate win.
        const int distance = std::abs(refreshRateOf(*mode) - recorded.refreshRate);
        if (best == None || distance < bestDistance) {
            best = mode->id;
            bestDistance = distance;
        }
    }
    XRRFreeOutputInfo(output);
    return best;
}

// The screen grows where the desktop mode reaches past it; it never shrinks here.
void makeRoomFor(Display* display, const vrel::GameRecordDisplay& recorded) {
    const int screen = DefaultScreen(display);
    // A display at x 1920 and 1920 wide needs a screen 3840 wide; if the screen is 3200 now, it
    // grows to that.
    const int width = SDL_max(DisplayWidth(display, screen), recorded.x + recorded.w);
    const int height = SDL_max(DisplayHeight(display, screen), recorded.y + recorded.h);
    if (width == DisplayWidth(display, screen) && height == DisplayHeight(display, screen)) return;
    // The size in millimetres grows in step with the pixels, so the reported density stays about
    // the same. The horizontal density serves both directions.
    const double mmPerPixel = static_cast<double>(DisplayWidthMM(display, screen)) / DisplayWidth(display, screen);
    XRRSetScreenSize(display, RootWindow(display, screen), width, height, static_cast<int>(width * mmPerPixel),
                     static_cast<int>(height * mmPerPixel));
}

// Empty when it was put back, else why not.
std::string putBack(Display* display, XRRScreenResources& resources, RRCrtc crtcId,
                    const vrel::GameRecordDisplay& recorded) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, &resources, crtcId);
    if (!crtc) return "its display controller is gone";
    std::string why;
    // The mode is sought on the first output, the one crtcsOf() named the display by.
    const RRMode mode = crtc->noutput > 0 ? desktopModeOf(display, resources, crtc->outputs[0], recorded) : None;
    if (mode == None) {
        why = "the display no longer offers that mode";
    } else {
        // Set before the screen is resized, so that a refusal of either request is caught and
        // reported instead of ending the launcher.
        XErrorTrap trap(display);
        // Has to come before the mode change: the server refuses a CRTC whose area reaches outside
        // the screen.
        makeRoomFor(display, recorded);
        // Place, rotation and outputs are passed back as they were read; just the mode changes.
        const Status status = XRRSetCrtcConfig(display, &resources, crtcId, CurrentTime, crtc->x, crtc->y, mode,
                                               crtc->rotation, crtc->outputs, crtc->noutput);
        // A refusal can come as an X error or as a status in the reply, so both are checked.
        if (trap.caught() || status != RRSetConfigSuccess) why = "the X server refused the mode";
    }
    XRRFreeCrtcInfo(crtc);
    return why;
}

std::vector<DisplayPutBack> putBackOnX(Display* display, const vrel::GameRecord& record) {
    std::vector<DisplayPutBack> done;
    int eventBase = 0, errorBase = 0;
    // Without the RandR extension no display can be read or changed, and the empty answer says
    // none was put back.
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) return done;
    // Reads what the server already knows, without making it probe the outputs again.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources) return done;
    const Crtcs crtcs = crtcsOf(display, *resources);
    // The choice is made in full from the state before the first change. A display that fails is
    // logged and left out of the answer, and the rest are still tried.
    for (const DisplayPutBack& wanted : displaysToPutBack(record, crtcs.displays)) {
        const vrel::GameRecordDisplay& recorded = record.displays[wanted.recorded];
        const DisplayNow& now = crtcs.displays[static_cast<size_t>(wanted.now)];
        const std::string why = putBack(display, *resources, crtcs.ids[static_cast<size_t>(wanted.now)], recorded);
        if (why.empty()) {
            SDL_Log(kPutBackLog, recorded.name, now.w, now.h, recorded.w, recorded.h, recorded.refreshRate);
            done.push_back(wanted);
        } else {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNotPutBackLog, recorded.name, now.w, now.h, recorded.w,
                         recorded.h, why.c_str());
        }
    }
    XRRFreeScreenResources(resources);
    return done;
}

#endif

}  // namespace

std::vector<DisplayPutBack> displaysToPutBack(const vrel::GameRecord& record, const std::vector<DisplayNow>& now) {
    std::vector<DisplayPutBack> putBack;
    // Keeps the loop inside the record's array whatever count the record holds.
    const int count = SDL_clamp(record.displayCount, 0, vrel::kGameRecordDisplays);
    for (int i = 0; i < count; ++i) {
        const int found = displayNowOf(record.displays[i], now);
        // A recorded display with nothing at its place now, such as an unplugged one, is passed
        // over without a word.
        if (found >= 0 && !inDesktopMode(record.displays[i], now[static_cast<size_t>(found)]))
            putBack.push_back({i, found});
    }
    return putBack;
}

std::string displaysPutBackSentence(const vrel::GameRecord& record, const std::vector<DisplayPutBack>& putBack) {
    // Zeroed, so an empty list yields ""; a sentence past 255 bytes is cut.
    char sentence[256] = {};
    if (putBack.size() == 1) {
        const vrel::GameRecordDisplay& display = record.displays[putBack[0].recorded];
        SDL_snprintf(sentence, sizeof sentence, kOneSentence, display.name, display.w, display.h);
    } else if (!putBack.empty()) {
        std::string names;
        for (size_t i = 0; i < putBack.size(); ++i) {
            // Three names join as "A, B and C": nothing before the first, " and " before the last,
            // a comma before those between.
            names += i == 0 ? "" : i + 1 == putBack.size() ? " and " : ", ";
            names += record.displays[putBack[i].recorded].name;
        }
        SDL_snprintf(sentence, sizeof sentence, kSeveralSentence, names.c_str());
    }
    return sentence;
}

std::vector<DisplayPutBack> putDisplaysBack(const vrel::GameRecord& record) {
#if defined(__APPLE__)
    (void)record;  // the system puts a display back itself when a full-screen program ends
    return {};
#else
    // fl_display is the toolkit's own X connection, null until it has been opened; it is borrowed
    // here and stays open.
    if (!fl_display) return {};
    return putBackOnX(fl_display, record);
#endif
}
