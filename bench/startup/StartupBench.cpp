// startup_bench: how long a program takes from its start to its first frame, and how much memory
// it then holds, against a yardstick program, in turns.
//   startup_bench RUNS LIMIT_RATIO LIMIT_MIB -- PROGRAM [ARGS...] -- YARDSTICK [ARGS...]
// Each run starts the program with SPACEBATTLE_FIRST_FRAME_MARK naming a file, waits for the
// file (the moment its first frame went out), lets it run on for a second, reads its resident
// memory, and stops it. Prints the medians, the ratio of the medians, and whether the program
// kept within LIMIT_RATIO of the yardstick's start and LIMIT_MIB of memory (exit 1 if not).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

long long Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Measure {
    double startMs = -1;
    double residentMib = -1;
};

double ResidentMib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

Measure RunOnce(const std::vector<char*>& command, const std::string& markFile) {
    std::remove(markFile.c_str());
    const long long started = Now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("SPACEBATTLE_FIRST_FRAME_MARK", markFile.c_str(), 1);
        execvp(command[0], command.data());
        _exit(127);
    }
    Measure measure;
    if (child < 0) return measure;
    for (int waited = 0; waited < 20000; ++waited) {
        std::ifstream mark(markFile);
        long long shown = 0;
        if (mark >> shown) {
            measure.startMs = double(shown - started) / 1e6;
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) return measure;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    measure.residentMib = ResidentMib(child);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return measure;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 7 || std::string(argv[4]) != "--") {
        std::fprintf(stderr, "usage: startup_bench RUNS LIMIT_RATIO LIMIT_MIB -- PROGRAM [ARGS...] "
                             "-- YARDSTICK [ARGS...]\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const double limitRatio = std::atof(argv[2]);
    const double limitMib = std::atof(argv[3]);
    std::vector<char*> program, yardstick;
    int i = 5;
    for (; i < argc && std::string(argv[i]) != "--"; ++i)
        program.push_back(argv[i]);
    for (++i; i < argc; ++i)
        yardstick.push_back(argv[i]);
    if (program.empty() || yardstick.empty()) return 2;
    program.push_back(nullptr);
    yardstick.push_back(nullptr);
    const std::string mark = "/tmp/startup-bench-" + std::to_string(getpid());
    std::vector<double> programMs, yardstickMs, programMib, yardstickMib;
    RunOnce(program, mark); // warm the caches of both
    RunOnce(yardstick, mark);
    for (int run = 0; run < runs; ++run) {
        const Measure a = RunOnce(program, mark);
        const Measure b = RunOnce(yardstick, mark);
        if (a.startMs < 0 || b.startMs < 0) {
            std::fprintf(stderr, "startup_bench: a program showed no frame (run %d)\n", run + 1);
            std::remove(mark.c_str());
            return 1;
        }
        programMs.push_back(a.startMs);
        yardstickMs.push_back(b.startMs);
        programMib.push_back(a.residentMib);
        yardstickMib.push_back(b.residentMib);
    }
    std::remove(mark.c_str());
    const double ratio = Median(programMs) / Median(yardstickMs);
    std::printf("first frame: %.0f ms (%.0f to %.0f), yardstick %.0f ms (%.0f to %.0f): %.2fx "
                "(target at most %.2fx)\n",
                Median(programMs), *std::min_element(programMs.begin(), programMs.end()),
                *std::max_element(programMs.begin(), programMs.end()), Median(yardstickMs),
                *std::min_element(yardstickMs.begin(), yardstickMs.end()),
                *std::max_element(yardstickMs.begin(), yardstickMs.end()), ratio, limitRatio);
    std::printf("resident a second later: %.1f MiB, yardstick %.1f MiB (target at most %.0f MiB)\n",
                Median(programMib), Median(yardstickMib), limitMib);
    return ratio <= limitRatio && Median(programMib) <= limitMib ? 0 : 1;
}
