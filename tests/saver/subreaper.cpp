// subreaper -- runs a command for a test and stays the parent of everything
// that command starts: a process whose own parent ends is handed to this one
// (PR_SET_CHILD_SUBREAPER) instead of to init, so the test learns how each of
// them ended and can end them all. Each process it reaps gets a line on the
// record file:
//   PID NAME exit STATUS
//   PID NAME signal SIGNAME
// On SIGTERM, SIGINT or SIGHUP it sends SIGTERM to every process below it,
// and SIGKILL to those still there 5 s later. It ends, with 0, once no
// process is left below it.
//
//   subreaper RECORD command [arguments...]
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

constexpr int KILL_AFTER_SECONDS = 5;

// Every process below this one, from the parent links in /proc.
std::set<pid_t> Descendants() {
    std::map<pid_t, pid_t> parentOf;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...: the name may hold blanks and parentheses.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
        parentOf[std::stoi(name)] = parent;
    }
    std::set<pid_t> below;
    const pid_t self = getpid();
    for (const auto& [pid, parent] : parentOf) {
        for (pid_t up = parent, steps = 0; up > 1 && steps < 4096; ++steps) {
            if (up == self) {
                below.insert(pid);
                break;
            }
            const auto next = parentOf.find(up);
            if (next == parentOf.end()) break;
            up = next->second;
        }
    }
    return below;
}

void SignalAll(int signal) {
    for (pid_t pid : Descendants()) kill(pid, signal);
}

std::string NameOf(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? "?" : name;
}

std::string SignalName(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

// Reaps every child that has ended, with a line for each. False once there
// are no children left.
bool ReapEnded(std::FILE* record) {
    for (;;) {
        siginfo_t info{};
        // WNOWAIT first: the name is only readable before the process is reaped.
        if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno != ECHILD;
        if (info.si_pid == 0) return true;
        const pid_t pid = info.si_pid;
        const std::string name = NameOf(pid);
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) continue;
        if (WIFSIGNALED(status)) {
            std::fprintf(record, "%d %s signal %s\n", pid, name.c_str(),
                         SignalName(WTERMSIG(status)).c_str());
        } else {
            std::fprintf(record, "%d %s exit %d\n", pid, name.c_str(), WEXITSTATUS(status));
        }
        std::fflush(record);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: subreaper RECORD command [arguments...]\n");
        return 2;
    }
    std::FILE* record = std::fopen(argv[1], "a");
    if (!record) {
        std::perror(argv[1]);
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("subreaper: PR_SET_CHILD_SUBREAPER");
        return 2;
    }
    sigset_t watched;
    sigemptyset(&watched);
    for (int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&watched, signal);
    sigprocmask(SIG_BLOCK, &watched, nullptr);

    const pid_t child = fork();
    if (child < 0) {
        std::perror("subreaper: fork");
        return 2;
    }
    if (child == 0) {
        sigprocmask(SIG_UNBLOCK, &watched, nullptr);
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "subreaper: %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }

    bool ending = false;
    timespec killAt{};
    while (ReapEnded(record)) {
        // Wake at least once a second: a SIGCHLD that came while reaping is
        // not lost, and the kill deadline is kept.
        const timespec second{1, 0};
        const int signal = sigtimedwait(&watched, nullptr, &second);
        if (signal == SIGTERM || signal == SIGINT || signal == SIGHUP) {
            if (!ending) {
                ending = true;
                clock_gettime(CLOCK_MONOTONIC, &killAt);
                killAt.tv_sec += KILL_AFTER_SECONDS;
            }
            SignalAll(SIGTERM);
        }
        if (ending) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            if (now.tv_sec > killAt.tv_sec ||
                (now.tv_sec == killAt.tv_sec && now.tv_nsec >= killAt.tv_nsec)) {
                SignalAll(SIGKILL);
            }
        }
    }
    std::fclose(record);
    return 0;
}
