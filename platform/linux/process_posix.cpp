// process_posix.cpp -- the running program: its own file, its working
// directory, its processor time, its display, and requests from outside to
// end it, which reach its window through the queue.
#include "platform/linux/layer_linux.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int TERMINATION_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the signal handler, read on the GUI thread.
volatile std::sig_atomic_t g_terminationRequested;
// The first termination signal that came; the process ends by it.
volatile std::sig_atomic_t g_terminationSignal;
int g_terminationPipe[2] = {-1, -1};
HWND g_terminationWindow;

void OnTerminationSignal(int signal) {
    const int savedErrno = errno;
    g_terminationRequested = 1;
    if (g_terminationSignal == 0) g_terminationSignal = signal;
    const char byte = 1;
    // A full pipe already wakes the reader; nothing more to do then.
    ssize_t written = write(g_terminationPipe[1], &byte, 1);
    (void)written;
    errno = savedErrno;
}

// A request that came since the last look becomes WM_CLOSE for the window.
void PumpTerminationRequests() {
    if (!g_terminationRequested) return;
    g_terminationRequested = 0;
    char drained[64];
    while (g_terminationPipe[0] >= 0 && read(g_terminationPipe[0], drained, sizeof drained) > 0) {
    }
    if (g_terminationWindow) LayerEnqueue(g_terminationWindow, WM_CLOSE, 0, 0);
}

int TerminationPipe() {
    return g_terminationPipe[0];
}

// The signal handler writes to the pipe.
bool NeverLooking() {
    return false;
}

constexpr LayerEventSource TERMINATION_REQUESTS = {PumpTerminationRequests, TerminationPipe, NeverLooking};

}  // namespace

DWORD GetModuleFileNameA(HINSTANCE module, char* path, DWORD size) {
    if (module != nullptr || !path || size == 0) return 0;
    const ssize_t length = readlink("/proc/self/exe", path, size);
    if (length <= 0 || static_cast<DWORD>(length) >= size) {
        path[0] = '\0';
        return 0;
    }
    path[length] = '\0';
    return static_cast<DWORD>(length);
}

BOOL SetCurrentDirectoryA(const char* path) {
    return path && chdir(path) == 0 ? TRUE : FALSE;
}

void PlatformCloseOnTerminationRequest(HWND window) {
    g_terminationWindow = window;
    if (g_terminationPipe[0] < 0 && pipe2(g_terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_terminationPipe[0] = g_terminationPipe[1] = -1;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in progress returns at once.
    for (int signal : TERMINATION_SIGNALS) sigaction(signal, &action, nullptr);
    LayerAddEventSource(&TERMINATION_REQUESTS);
}

void PlatformEndAsRequested() {
    // From here on a request ends the process at once, the way it asks to;
    // one that came before is carried out below.
    for (int termination : TERMINATION_SIGNALS) std::signal(termination, SIG_DFL);
    const int signal = g_terminationSignal;
    if (signal == 0) return;
    sigset_t pending;
    sigemptyset(&pending);
    sigaddset(&pending, signal);
    sigprocmask(SIG_UNBLOCK, &pending, nullptr);
    raise(signal);
    // Only if the signal could not end the process.
    _exit(128 + signal);
}

const unsigned char* PlatformProgramData(const char*, std::size_t* size) {
    *size = 0;
    return nullptr;
}

std::uint64_t PlatformProcessorTime() {
    timespec used{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return 0;
    return static_cast<std::uint64_t>(used.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(used.tv_nsec) / 1000u;
}

void PlatformUseDisplay(const char* name) {
    // SDL and Xlib both take the display from here.
    if (name && name[0] != '\0') setenv("DISPLAY", name, 1);
}
