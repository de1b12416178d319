#include "platform/StopSignals.h"

#include <atomic>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can only reach the process's own memory: one flag, lock-free.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

void Note(int signal) {
    received.store(signal);
}

} // namespace

StopSignals::StopSignals() {
    received.store(0);
    struct sigaction action = {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    for (int n = 0; n < 3; ++n)
        sigaction(kSignals[n], &action, &before_[n]);
}

StopSignals::~StopSignals() {
    for (int n = 0; n < 3; ++n)
        sigaction(kSignals[n], &before_[n], nullptr);
}

int StopSignals::Received() const {
    return received.load();
}
