#include "platform/sdl/SdlFaultGuard.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Signal handlers and Xlib's error handlers take no context, so what they need lives here:
// only lock-free atomics and file descriptors, which a handler may touch.
std::atomic<int> gSignal{0};
std::atomic<int> gWakeFd{-1};
std::atomic<int> gCrashDoneFd{-1};
std::atomic<int> gXErrorCode{0};
std::atomic<int> gXRequest{0};
std::atomic<unsigned long> gXResource{0};
std::atomic<unsigned long> gWindow{0};
std::atomic<ScreenModeKeeper*> gModes{nullptr};

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// How long the program gets to end by itself once asked, before the watcher ends it.
constexpr int kGraceMs = 2000;
// How long a crashing thread waits for the screen's mode to come back.
constexpr int kCrashRestoreMs = 1500;

void Wake(char why) {
    const int fd = gWakeFd.load();
    if (fd >= 0) [[maybe_unused]]
        const auto written = write(fd, &why, 1);
}

void OnTermination(int signal) {
    const int saved = errno;
    gSignal.store(signal);
    Wake('t');
    errno = saved;
}

void OnCrash(int signal) {
    // The handler was reset on entry, so raising again below (or a second fault) ends us.
    Wake('c');
    if (const int done = gCrashDoneFd.load(); done >= 0) {
        pollfd restored{done, POLLIN, 0};
        poll(&restored, 1, kCrashRestoreMs);
    }
    raise(signal);
}

// Never calls back into Xlib: SDL's own handler did (restoring the mode through RandR from
// inside the error), and deadlocked the program when another program destroyed our window.
int OnXError(Display* /*display*/, XErrorEvent* error) {
    int none = 0;
    if (gXErrorCode.compare_exchange_strong(none, error->error_code)) {
        gXRequest.store(error->request_code);
        gXResource.store(error->resourceid);
    }
    Wake('x');
    return 0;
}

// The connection is gone, so nothing can be drawn or cleaned up through it; Xlib would exit
// right after this anyway.
int OnXConnectionLost(Display* /*display*/) {
    static const char message[] = "spacebattle: the connection to the X server was lost\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, message, sizeof message - 1);
    if (ScreenModeKeeper* modes = gModes.load()) modes->Restore();
    _exit(1);
}

void Install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

} // namespace

SdlFaultGuard::SdlFaultGuard() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    int crashDone[2] = {-1, -1};
    if (pipe2(pipe_, O_CLOEXEC) != 0 || pipe2(crashDone, O_CLOEXEC) != 0) return;
    gWakeFd.store(pipe_[1]);
    gCrashDoneFd.store(crashDone[0]);
    crashDone_ = crashDone[1];
    gModes.store(&modes_);
    watcher_ = std::thread([this] { Watch(); });
    for (int signal : kTerminationSignals)
        Install(signal, OnTermination, 0);
    for (int signal : kCrashSignals)
        Install(signal, OnCrash, SA_RESETHAND | SA_NODEFER);
}

SdlFaultGuard::~SdlFaultGuard() {
    for (int signal : kCrashSignals)
        Install(signal, SIG_DFL, 0);
    if (xWatched_) {
        XSetErrorHandler(nullptr);
        XSetIOErrorHandler(nullptr);
    }
    if (watcher_.joinable()) {
        Wake('q');
        watcher_.join();
    }
    // A termination signal from here on ends the program the ordinary way.
    for (int signal : kTerminationSignals)
        Install(signal, SIG_DFL, 0);
    gWakeFd.store(-1);
    gModes.store(nullptr);
    const int crashDoneRead = gCrashDoneFd.exchange(-1);
    for (int fd : {pipe_[0], pipe_[1], crashDone_, crashDoneRead})
        if (fd >= 0) close(fd);
    gWindow.store(0);
}

void SdlFaultGuard::WatchX() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "x11") != 0) return;
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXConnectionLost);
    xWatched_ = true;
}

void SdlFaultGuard::WatchWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        gWindow.store(info.info.x11.window);
}

int SdlFaultGuard::Signal() const {
    return gSignal.load();
}

std::string SdlFaultGuard::DisplayLost() const {
    const int code = gXErrorCode.load();
    if (code == 0) return {};
    const std::string detail = "(X error " + std::to_string(code) + " on request " +
                               std::to_string(gXRequest.load()) + ")";
    const unsigned long window = gWindow.load();
    if (window != 0 && gXResource.load() == window)
        return "the game's window was destroyed by another program " + detail;
    return "the X server refused a request " + detail;
}

void SdlFaultGuard::Watch() {
    int waitMs = -1; // until asked to end; then what is left of the grace period
    for (;;) {
        pollfd wake{pipe_[0], POLLIN, 0};
        const auto before = std::chrono::steady_clock::now();
        const int ready = poll(&wake, 1, waitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) break; // the grace period is over
        if (waitMs >= 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - before);
            waitMs = std::max(0, waitMs - int(spent.count()));
        }
        char why = 0;
        const ssize_t got = read(pipe_[0], &why, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || why == 'q') return;
        if (why == 'c') {
            modes_.Restore();
            const char done = 'd';
            [[maybe_unused]] const auto written = write(crashDone_, &done, 1);
            continue;
        }
        if (why == 't') CloseMessageBoxes();
        // Wakes the event loop, which then sees that it must end.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        if (waitMs < 0) waitMs = kGraceMs; // later wake-ups do not extend it
    }
    // The program did not end by itself: end it here, with the screen as it was.
    modes_.Restore();
    static const char message[] = "spacebattle: did not end in time; ending now\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(gSignal.load() != 0 ? 128 + gSignal.load() : 1);
}

// SDL shows a message box from a child process that it waits for; the program has no other
// children. Ending them lets the waiting call return.
void SdlFaultGuard::CloseMessageBoxes() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return;
    while (dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        std::ifstream children(std::string("/proc/self/task/") + task->d_name + "/children");
        pid_t child = 0;
        while (children >> child) {
            if (kill(child, SIGKILL) == 0) interruptedBox_ = true;
        }
    }
    closedir(tasks);
}
