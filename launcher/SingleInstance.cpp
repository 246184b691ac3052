#include "SingleInstance.h"

#include "LauncherWindow.h"
#include "SDLBoilerplate.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#if !defined(__APPLE__)
#include <FL/x.H>
#include <X11/Xatom.h>
#endif

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char kLockName[] = "launcher.lock";
constexpr char kSocketName[] = "launcher.socket";
constexpr std::size_t kPathBytes = 260;
constexpr int kListenBacklog = 4;
// A first launcher takes the lock a moment before it listens, and one on
// its way out still holds it: a later one tries again for this long.
constexpr int kReachTries = 50;
constexpr int kReachPauseMs = 20;
// How long a later launcher waits for the first to answer.
constexpr int kAnswerWaitMs = 2000;

constexpr char kUnguardedNotice[] = "Not checking for another open launcher: %s";
constexpr char kNoPrefPath[] = "there is no preference directory";
constexpr char kPathTooLong[] = "the preference directory's path is too long for a socket";
constexpr char kForwardedNotice[] = "Another Orvex Launcher is open; it has been brought forward";
constexpr char kUnansweredNotice[] = "Another Orvex Launcher is open but did not answer; this one ends";
constexpr char kUnreachableNotice[] = "Another launcher holds [%s] but cannot be reached; opening this one";
constexpr char kGameForwardNotice[] = "Orvex's window was asked to come forward";
constexpr char kNoGameWindowNotice[] = "No window of Orvex was found to bring forward";
constexpr long kMostClients = 4096;  // windows the window manager lists

// Neither descriptor may reach the game: an inherited lock would make every
// later launcher defer to a game that never answers.
int closeOnExec(int fd) {
    if (fd >= 0) fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

int streamSocket() {
    const int fd = closeOnExec(socket(AF_UNIX, SOCK_STREAM, 0));
#if defined(SO_NOSIGPIPE)
    const int on = 1;
    if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    return fd;
}

// A knocker that has gone away must not end the first launcher by SIGPIPE.
void sendByte(int fd) {
    const char byte = 1;
#if defined(MSG_NOSIGNAL)
    [[maybe_unused]] const ssize_t sent = send(fd, &byte, 1, MSG_NOSIGNAL);
#else
    [[maybe_unused]] const ssize_t sent = send(fd, &byte, 1, 0);
#endif
}

struct Places {
    char lock[kPathBytes] = {};
    sockaddr_un socket = {};
    bool fits = false;
};

Places placesIn(const char* prefPath) {
    Places places;
    SDL_snprintf(places.lock, sizeof places.lock, "%s%s", prefPath, kLockName);  // SDL's path ends with a slash
    places.socket.sun_family = AF_UNIX;
    const int length = SDL_snprintf(places.socket.sun_path, sizeof places.socket.sun_path, "%s%s", prefPath, kSocketName);
    places.fits = length > 0 && static_cast<std::size_t>(length) < sizeof places.socket.sun_path &&
                  static_cast<std::size_t>(length) < kPathBytes;
    return places;
}

#if !defined(__APPLE__)
// Without a window manager raising is enough; with one, the desktop decides,
// and _NET_ACTIVE_WINDOW is the request it expects.
void askDesktopToActivate(Window window) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(fl_display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // from an application
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(fl_display);
}

// The process a window says it belongs to (_NET_WM_PID, which SDL sets), or 0.
long windowProcess(Window window, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(fl_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);  // format 32 comes as longs
    if (data) XFree(data);
    return pid;
}

// The windows the window manager lists (_NET_CLIENT_LIST), or without one
// the top-level windows. Freed with XFree.
Window* candidateWindows(unsigned long& count) {
    const Window root = RootWindow(fl_display, fl_screen);
    Atom type = None;
    int format = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, root, XInternAtom(fl_display, "_NET_CLIENT_LIST", False), 0, kMostClients,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && type == XA_WINDOW && format == 32)
        return reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    Window top = None, parent = None, *children = nullptr;
    unsigned int childCount = 0;
    if (!XQueryTree(fl_display, root, &top, &parent, &children, &childCount)) children = nullptr;
    count = children ? childCount : 0;
    return children;
}

Window windowOfProcess(long long pid) {
    const Atom pidAtom = XInternAtom(fl_display, "_NET_WM_PID", False);
    unsigned long count = 0;
    Window* windows = candidateWindows(count);
    Window found = None;
    for (unsigned long i = 0; i < count && found == None; ++i)
        if (windowProcess(windows[i], pidAtom) == pid) found = windows[i];
    if (windows) XFree(windows);
    return found;
}
#endif

void bringForward(Fl_Window* window) {
    window->show();  // a shown window is de-iconified and raised
#if !defined(__APPLE__)
    if (fl_display && window->shown()) askDesktopToActivate(fl_xid(window));
#endif
}

// The first launcher's side, for the whole run.
class Guard {
public:
    ~Guard() {
        if (listenFd_ >= 0) {
            close(listenFd_);
            unlink(socketPath_);  // still under the lock, so no later launcher's socket
        }
        if (lockFd_ >= 0) close(lockFd_);
    }

    // 0 once the lock is held; EWOULDBLOCK while another process holds it;
    // otherwise the reason it cannot be taken.
    int takeLock(const char* lockPath) {
        lockFd_ = closeOnExec(open(lockPath, O_RDWR | O_CREAT, 0600));
        if (lockFd_ < 0) return errno;
        if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return 0;
        const int reason = errno == EAGAIN ? EWOULDBLOCK : errno;
        close(lockFd_);
        lockFd_ = -1;
        return reason;
    }

    // False with errno set when the socket cannot be made.
    bool listenAt(const sockaddr_un& address) {
        unlink(address.sun_path);  // left by a launcher that crashed
        listenFd_ = streamSocket();
        if (listenFd_ < 0) return false;
        if (bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(listenFd_, kListenBacklog) != 0) {
            const int reason = errno;
            close(listenFd_);
            listenFd_ = -1;
            errno = reason;
            return false;
        }
        fcntl(listenFd_, F_SETFL, fcntl(listenFd_, F_GETFL) | O_NONBLOCK);
        SDL_strlcpy(socketPath_, address.sun_path, sizeof socketPath_);
        Fl::add_fd(listenFd_, FL_READ, onKnock, this);
        return true;
    }

private:
    static void onKnock(int, void* data) {
        auto* self = static_cast<Guard*>(data);
        const int caller = closeOnExec(accept(self->listenFd_, nullptr, nullptr));
        if (caller < 0) return;
        // A message box waits for the user: it is what must come forward.
        if (Fl_Window* modal = Fl::modal()) bringForward(modal);
        else if (Fl_Window* window = shownLauncherWindow()) bringForward(window);
        sendByte(caller);
        close(caller);
    }

    int lockFd_ = -1;
    int listenFd_ = -1;
    char socketPath_[kPathBytes] = {};
};

Guard guard;

enum class Knock { Answered, Unanswered, Unreachable };

// Waits for the first launcher's answer; its end without one also counts as
// having been heard (it was on its way out, starting the game).
Knock knockAt(const sockaddr_un& address) {
    const int fd = streamSocket();
    if (fd < 0) return Knock::Unreachable;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return Knock::Unreachable;
    }
    pollfd answer{fd, POLLIN, 0};
    char byte = 0;
    const bool answered = poll(&answer, 1, kAnswerWaitMs) == 1 && recv(fd, &byte, 1, 0) == 1;
    close(fd);
    return answered ? Knock::Answered : Knock::Unanswered;
}

}  // namespace

InstanceRole claimSingleInstance() {
    const char* prefPath = vrel::SDLGetPrefPath();
    if (!prefPath) {
        SDL_Log(kUnguardedNotice, kNoPrefPath);
        return InstanceRole::Unguarded;
    }
    const Places places = placesIn(prefPath);
    if (!places.fits) {
        SDL_Log(kUnguardedNotice, kPathTooLong);
        return InstanceRole::Unguarded;
    }
    for (int attempt = 0; attempt < kReachTries; ++attempt) {
        const int held = guard.takeLock(places.lock);
        if (held == 0) {
            if (guard.listenAt(places.socket)) return InstanceRole::First;
            SDL_Log(kUnguardedNotice, std::strerror(errno));
            return InstanceRole::Unguarded;
        }
        if (held != EWOULDBLOCK) {
            SDL_Log(kUnguardedNotice, std::strerror(held));
            return InstanceRole::Unguarded;
        }
        switch (knockAt(places.socket)) {
            case Knock::Answered:
                SDL_Log(kForwardedNotice);
                return InstanceRole::Forwarded;
            case Knock::Unanswered:
                SDL_Log(kUnansweredNotice);
                return InstanceRole::Forwarded;
            case Knock::Unreachable:
                break;
        }
        SDL_Delay(kReachPauseMs);
    }
    SDL_Log(kUnreachableNotice, places.lock);
    return InstanceRole::Unguarded;
}

void bringGameForward(long long pid) {
#if defined(__APPLE__)
    (void)pid;  // the toolkit's macOS backend offers no way to another program's window
    SDL_Log(kNoGameWindowNotice);
#else
    const Window window = fl_display ? windowOfProcess(pid) : None;
    if (window == None) {
        SDL_Log(kNoGameWindowNotice);
        return;
    }
    XRaiseWindow(fl_display, window);
    askDesktopToActivate(window);
    SDL_Log(kGameForwardNotice);
#endif
}
