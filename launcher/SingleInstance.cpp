#include "SingleInstance.h"

#include "EventLoop.h"
#include "Messages.h"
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
#include <sys/stat.h>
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
constexpr Uint64 kReachPauseMs = 20;
// While the first's queue of knocks is full, how often to try again.
constexpr Uint64 kFullQueuePauseMs = 20;

constexpr char kUnguardedNotice[] = "Not checking for another open launcher: %s";
constexpr char kNoPrefPath[] = "there is no preference directory";
constexpr char kPathTooLong[] = "the preference directory's path is too long for a lock";
constexpr char kOtherUsersLockNotice[] = "Not checking for another open launcher: [%s] belongs to another user";
constexpr char kNotListeningNotice[] = "Later launchers cannot reach this one at [%s]: %s";
constexpr char kNoSocketNotice[] =
    "The preference directory's path is too long for a socket: later launchers look for this one's window instead";
constexpr char kLookingNotice[] = "Another Orvex Launcher is open; looking for its window";
constexpr char kNoWindowNotice[] = "Another Orvex Launcher is open, but its window was not found; this one ends";
constexpr char kNoWindowMessage[] =
    "Orvex Launcher is open already, but its window could not be brought forward.\n\n"
    "Look for it on your screen or in your task bar.";
// How often a later launcher that cannot knock looks for the first's window.
constexpr Uint64 kLookPauseMs = 100;
constexpr std::size_t kHolderBytes = 32;  // the holder's process number in the lock file
constexpr char kKnockingNotice[] = "Another Orvex Launcher is open; asking it to come forward";
constexpr char kForwardedNotice[] = "Another Orvex Launcher is open; it has been brought forward";
constexpr char kUnansweredNotice[] = "Another Orvex Launcher is open but did not answer; this one ends";
constexpr char kUnreachableNotice[] = "Another Orvex Launcher is open but cannot be reached; this one ends";
constexpr char kQuitWaitingNotice[] = "Quit requested while waiting for the other Orvex Launcher: this one ends";
constexpr char kGameForwardNotice[] = "Orvex's window was asked to come forward";
constexpr char kNoGameWindowNotice[] = "No window of Orvex was found to bring forward";
constexpr char kNoWayToGameNotice[] = "Orvex's window cannot be brought forward from the launcher on this system";

// ---- Descriptors and peers.

// None of these may reach the game or any other program: close-on-exec from
// the moment they exist. Non-blocking, so no knock can hold a launcher.
int openStreamSocket() {
#if defined(SOCK_CLOEXEC) && defined(SOCK_NONBLOCK)
    return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
#else
    // Without the atomic flags: the launcher starts no program meanwhile.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    const int on = 1;
    if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 || fcntl(fd, F_SETFL, O_NONBLOCK) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on) != 0) {
        close(fd);
        return -1;
    }
    return fd;
#endif
}

int acceptCaller(int listenFd) {
#if defined(__linux__)
    return accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
#else
    const int fd = accept(listenFd, nullptr, nullptr);
    const int on = 1;
    if (fd >= 0 && (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 || setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
#endif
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

bool isUsers(const struct stat& status) {
    return status.st_uid == geteuid();
}

// The user's own socket file, not a link to one.
bool usersSocketAt(const char* path) {
    struct stat status;
    return lstat(path, &status) == 0 && S_ISSOCK(status.st_mode) && isUsers(status);
}

// Whoever is at the other end of a connected socket runs as this user.
bool peerIsUser(int fd) {
#if defined(SO_PEERCRED)
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return getpeereid(fd, &uid, &gid) == 0 && uid == geteuid();
#endif
}

// A knock whose launcher gave up while this one could not answer has its
// other end closed by now (or something unasked for came on it).
bool knockerStillWaits(int fd) {
    pollfd caller{fd, POLLIN, 0};
    return poll(&caller, 1, 0) == 0;
}

// ---- Waiting, so that a quit request ends it at once.

enum class Wait { Ready, TimedOut, Quit };

// Until `fd` (none when negative) is ready for `events`, `deadline` passes,
// or a quit request comes through the event loop's wake path.
Wait waitFor(int fd, short events, Uint64 deadline) {
    for (;;) {
        const Uint64 now = SDL_GetTicks64();
        if (now >= deadline) return Wait::TimedOut;
        pollfd fds[2] = {{fd, events, 0}, {wakeReadEnd(), POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(deadline - now));
        if ((ready < 0 && errno == EINTR) || (ready > 0 && fds[1].revents)) {
            drainWakeUps();
            windowLoopPass();  // a quit signal becomes the quit request here
        } else if (ready < 0) {
            return Wait::TimedOut;
        }
        if (quit_requested()) return Wait::Quit;
        if (ready > 0 && fds[0].revents) return Wait::Ready;
    }
}

// ---- The first launcher's side, for the whole run.

struct Places {
    char lock[kPathBytes] = {};
    sockaddr_un socket = {};
    bool lockFits = false;
    bool socketFits = false;  // else the lock alone keeps the rule
};

Places placesIn(const char* prefPath) {
    Places places;
    // SDL's path ends with a slash.
    const int lockLength = SDL_snprintf(places.lock, sizeof places.lock, "%s%s", prefPath, kLockName);
    places.lockFits = lockLength > 0 && static_cast<std::size_t>(lockLength) < sizeof places.lock;
    places.socket.sun_family = AF_UNIX;
    const int length = SDL_snprintf(places.socket.sun_path, sizeof places.socket.sun_path, "%s%s", prefPath, kSocketName);
    places.socketFits = length > 0 && static_cast<std::size_t>(length) < sizeof places.socket.sun_path &&
                        static_cast<std::size_t>(length) < kPathBytes;
    return places;
}

// The process that holds the lock, as it wrote itself into the lock file;
// 0 when it is free, when the file names none, or when it is not the user's.
struct Holder {
    bool free;
    long long pid;
};

Holder holderOf(const char* lockPath) {
    Holder holder{false, 0};
    const int fd = open(lockPath, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !isUsers(status)) {
        if (fd >= 0) close(fd);
        return holder;
    }
    holder.free = flock(fd, LOCK_SH | LOCK_NB) == 0;  // closing lets it go again
    char text[kHolderBytes] = {};
    if (!holder.free && read(fd, text, sizeof text - 1) > 0) holder.pid = SDL_strtoll(text, nullptr, 10);
    close(fd);
    return holder;
}

// ---- Windows of this launcher and of other programs, per platform.

enum class Forward {
    Done,
    NoWindow,  // none of the process's windows is on the screen
    NoWay,     // the system offers no way to another program's window
};

#if defined(__APPLE__)

// The toolkit's macOS backend reaches only the launcher's own windows.
Forward bringProcessWindowForward(long long) {
    return Forward::NoWay;
}

void askToActivate(Fl_Window*) {}  // showing a window makes it the key window there

#else

constexpr long kMostClients = 4096;  // windows the window manager lists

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

// The windows the window manager lists (_NET_CLIENT_LIST: `managed`), or
// without one the top-level windows. Freed with XFree.
Window* candidateWindows(unsigned long& count, bool& managed) {
    const Window root = RootWindow(fl_display, fl_screen);
    Atom type = None;
    int format = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, root, XInternAtom(fl_display, "_NET_CLIENT_LIST", False), 0, kMostClients,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && type == XA_WINDOW && format == 32) {
        managed = true;
        return reinterpret_cast<Window*>(data);
    }
    managed = false;
    if (data) XFree(data);
    Window top = None, parent = None, *children = nullptr;
    unsigned int childCount = 0;
    if (!XQueryTree(fl_display, root, &top, &parent, &children, &childCount)) children = nullptr;
    count = children ? childCount : 0;
    return children;
}

// Without a window manager every top-level window is listed, those hidden
// by their program too; a window manager lists what it manages, minimised
// ones among them (activating brings those back).
bool managedOrViewable(Window window, bool managed) {
    XWindowAttributes attributes;
    return managed || (XGetWindowAttributes(fl_display, window, &attributes) && attributes.map_state == IsViewable);
}

Window windowOfProcess(long long pid) {
    const Atom pidAtom = XInternAtom(fl_display, "_NET_WM_PID", False);
    unsigned long count = 0;
    bool managed = false;
    Window* windows = candidateWindows(count, managed);
    Window found = None;
    for (unsigned long i = 0; i < count && found == None; ++i)
        if (windowProcess(windows[i], pidAtom) == pid && managedOrViewable(windows[i], managed)) found = windows[i];
    if (windows) XFree(windows);
    return found;
}
// Another program's window, by the process it belongs to: raised, and the
// window manager asked to activate it, which also brings it back from the
// task bar.
Forward bringProcessWindowForward(long long pid) {
    const Window window = fl_display && pid > 0 ? windowOfProcess(pid) : None;
    if (window == None) return Forward::NoWindow;
    XRaiseWindow(fl_display, window);
    askDesktopToActivate(window);
    return Forward::Done;
}

void askToActivate(Fl_Window* window) {
    if (fl_display && window->shown()) askDesktopToActivate(fl_xid(window));
}

#endif

void bringForward(Fl_Window* window) {
    window->show();  // a shown window is de-iconified and raised
    askToActivate(window);
}


// What this launcher shows, as its caller tells.
InstanceSetup setup{0, nullptr};

// A message box waits for the user: it is what must come forward.
void bringForwardWhatWaits() {
    if (Fl_Window* modal = Fl::modal()) bringForward(modal);
    else if (Fl_Window* window = setup.shownWindow ? setup.shownWindow() : nullptr) bringForward(window);
}

enum class LockTake { Held, HeldElsewhere, OtherUsers, Failed };

class Guard {
public:
    ~Guard() {
        if (listenFd_ >= 0) {
            close(listenFd_);
            unlink(socketPath_);  // still under the lock, so no later launcher's socket
        }
        if (lockFd_ >= 0) close(lockFd_);
    }

    // `reason` is set when the lock cannot be taken at all (Failed).
    LockTake takeLock(const char* lockPath, int& reason) {
        lockFd_ = open(lockPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);  // a FIFO there answers at once
        struct stat status;
        if (lockFd_ < 0) {
            reason = errno;
            return lstat(lockPath, &status) == 0 && !isUsers(status) ? LockTake::OtherUsers : LockTake::Failed;
        }
        LockTake take = LockTake::Held;
        if (fstat(lockFd_, &status) != 0) {
            reason = errno;
            take = LockTake::Failed;
        } else if (!isUsers(status)) {
            take = LockTake::OtherUsers;  // its holder could be anyone's launcher, or none
        } else if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            reason = errno;
            take = errno == EWOULDBLOCK || errno == EAGAIN ? LockTake::HeldElsewhere : LockTake::Failed;
        }
        if (take != LockTake::Held) {
            close(lockFd_);
            lockFd_ = -1;
        } else {
            nameHolder();
        }
        return take;
    }

    // False with errno set when nothing listens. The lock stays held all the
    // same: this is the one launcher, even where later ones cannot reach it.
    bool listenAt(const sockaddr_un& address) {
        if (usersSocketAt(address.sun_path)) unlink(address.sun_path);  // left by a launcher that crashed
        const int fd = openStreamSocket();
        if (fd < 0) return false;
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd, kListenBacklog) != 0) {
            const int reason = errno;
            close(fd);
            errno = reason;
            return false;
        }
        listenFd_ = fd;
        SDL_strlcpy(socketPath_, address.sun_path, sizeof socketPath_);
        Fl::add_fd(listenFd_, FL_READ, onKnock, this);
        return true;
    }

private:
    // The lock file names its holder, for a later launcher that cannot knock.
    void nameHolder() {
        char text[kHolderBytes] = {};
        const int length = SDL_snprintf(text, sizeof text, "%lld\n", static_cast<long long>(getpid()));
        if (ftruncate(lockFd_, 0) != 0) return;
        [[maybe_unused]] const ssize_t written = pwrite(lockFd_, text, static_cast<std::size_t>(length), 0);
    }

    // Every knock queued since the last look, so that those whose launchers
    // gave up meanwhile are cleared at once; one bringing forward for all.
    static void onKnock(int, void* data) {
        auto* self = static_cast<Guard*>(data);
        bool broughtForward = false;
        for (int caller; (caller = acceptCaller(self->listenFd_)) >= 0; close(caller)) {
            if (!peerIsUser(caller) || !knockerStillWaits(caller)) continue;
            if (!broughtForward) bringForwardWhatWaits();
            broughtForward = true;
            sendByte(caller);
        }
    }

    int lockFd_ = -1;
    int listenFd_ = -1;
    char socketPath_[kPathBytes] = {};
};

Guard guard;

// ---- A later launcher's knock.

enum class Knock {
    Answered,     // the first brought its window forward
    Silent,       // no answer within the wait
    Gone,         // the first hung up without answering: it was on its way out
    Unreachable,  // nothing of the user's listens there
    Quit,         // a quit request came while waiting
};

// Connects, trying again while the first's queue is full, then waits for
// the answer; all before one deadline.
Knock knockOn(int fd, const sockaddr_un& address, bool& told) {
    const Uint64 deadline = SDL_GetTicks64() + setup.answerWaitMs;
    if (!told) SDL_Log(kKnockingNotice);
    told = true;
    while (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno == EINPROGRESS) {
            int failure = 0;
            socklen_t size = sizeof failure;
            const Wait wait = waitFor(fd, POLLOUT, deadline);
            if (wait != Wait::Ready) return wait == Wait::Quit ? Knock::Quit : Knock::Silent;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0 || failure != 0) return Knock::Unreachable;
            break;
        }
        if (errno != EAGAIN && errno != EINTR) return Knock::Unreachable;
        const Uint64 retry = SDL_GetTicks64() + kFullQueuePauseMs;
        if (waitFor(-1, 0, retry < deadline ? retry : deadline) == Wait::Quit) return Knock::Quit;
        if (SDL_GetTicks64() >= deadline) return Knock::Silent;
    }
    if (!peerIsUser(fd)) return Knock::Unreachable;
    switch (waitFor(fd, POLLIN, deadline)) {
        case Wait::Quit: return Knock::Quit;
        case Wait::TimedOut: return Knock::Silent;
        case Wait::Ready: break;
    }
    char byte = 0;
    return recv(fd, &byte, 1, 0) == 1 ? Knock::Answered : Knock::Gone;
}

// ---- A later launcher that cannot knock.

enum class Look {
    Found,     // the first's window was brought forward
    LockFree,  // the first has ended: its place is free
    NotFound,  // no window of the first within the wait
    Quit,      // a quit request came while looking
};

// By the process the lock names, until the answer's wait is over: a first
// launcher that follows a game's start shows no window meanwhile.
Look lookForFirst(const char* lockPath, bool& told) {
    const Uint64 deadline = SDL_GetTicks64() + setup.answerWaitMs;
    if (!told) SDL_Log(kLookingNotice);
    told = true;
    for (;;) {
        const Holder holder = holderOf(lockPath);
        if (holder.free) return Look::LockFree;
        if (bringProcessWindowForward(holder.pid) == Forward::Done) return Look::Found;
        const Uint64 now = SDL_GetTicks64();
        if (now >= deadline) return Look::NotFound;
        const Uint64 next = now + kLookPauseMs;
        if (waitFor(-1, 0, next < deadline ? next : deadline) == Wait::Quit) return Look::Quit;
    }
}

Knock knockAt(const sockaddr_un& address, bool& told) {
    if (!usersSocketAt(address.sun_path)) return Knock::Unreachable;  // what another user made is not asked
    const int fd = openStreamSocket();
    if (fd < 0) return Knock::Unreachable;
    const Knock knock = knockOn(fd, address, told);
    close(fd);
    return knock;
}

}  // namespace

InstanceRole claimSingleInstance(const InstanceSetup& instance) {
    setup = instance;
    const char* prefPath = vrel::SDLGetPrefPath();
    if (!prefPath) {
        SDL_Log(kUnguardedNotice, kNoPrefPath);
        return InstanceRole::Unguarded;
    }
    const Places places = placesIn(prefPath);
    if (!places.lockFits) {
        SDL_Log(kUnguardedNotice, kPathTooLong);
        return InstanceRole::Unguarded;
    }
    bool told = false;
    for (int attempt = 0; attempt < kReachTries; ++attempt) {
        int reason = 0;
        switch (guard.takeLock(places.lock, reason)) {
            case LockTake::Held:
                if (!places.socketFits) SDL_Log("%s", kNoSocketNotice);
                else if (!guard.listenAt(places.socket)) SDL_Log(kNotListeningNotice, places.socket.sun_path, std::strerror(errno));
                return InstanceRole::First;
            case LockTake::OtherUsers:
                SDL_Log(kOtherUsersLockNotice, places.lock);
                return InstanceRole::Unguarded;
            case LockTake::Failed:
                SDL_Log(kUnguardedNotice, std::strerror(reason));
                return InstanceRole::Unguarded;
            case LockTake::HeldElsewhere:
                break;
        }
        if (!places.socketFits) {
            switch (lookForFirst(places.lock, told)) {
                case Look::Found:
                    SDL_Log(kForwardedNotice);
                    return InstanceRole::Forwarded;
                case Look::NotFound:
                    SDL_Log(kNoWindowNotice);
                    showErrorBox(kNoWindowMessage);
                    return InstanceRole::Unanswered;
                case Look::Quit:
                    SDL_Log(kQuitWaitingNotice);
                    return InstanceRole::QuitWaiting;
                case Look::LockFree:
                    continue;  // take its place
            }
        }
        switch (knockAt(places.socket, told)) {
            case Knock::Answered:
                SDL_Log(kForwardedNotice);
                return InstanceRole::Forwarded;
            case Knock::Silent:
                SDL_Log(kUnansweredNotice);
                return InstanceRole::Unanswered;
            case Knock::Quit:
                SDL_Log(kQuitWaitingNotice);
                return InstanceRole::QuitWaiting;
            case Knock::Gone:  // its lock is free by now, or in a moment: take its place
            case Knock::Unreachable:
                break;
        }
        if (waitFor(-1, 0, SDL_GetTicks64() + kReachPauseMs) == Wait::Quit) {
            SDL_Log(kQuitWaitingNotice);
            return InstanceRole::QuitWaiting;
        }
    }
    SDL_Log(kUnreachableNotice);
    return InstanceRole::Unanswered;
}

bool bringGameForward(long long pid) {
    const Forward forward = bringProcessWindowForward(pid);
    switch (forward) {
        case Forward::Done: SDL_Log(kGameForwardNotice); break;
        case Forward::NoWindow: SDL_Log(kNoGameWindowNotice); break;
        case Forward::NoWay: SDL_Log(kNoWayToGameNotice); break;
    }
    return forward == Forward::Done;
}
