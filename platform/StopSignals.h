#pragma once
// Ctrl-C and its kin for a program with no window: while this lives, SIGINT, SIGTERM and
// SIGHUP only note that the program should end, so that it ends at its next step with its
// files written and its session left, instead of dying in the middle of them. The handlers
// are installed even where the shell that started the program had SIGINT ignored.

#include <csignal>

class StopSignals {
  public:
    StopSignals();
    ~StopSignals(); // puts the handlers that were there back
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked the program to end, or 0.
    int Received() const;

  private:
    struct sigaction before_[3] = {};
};
