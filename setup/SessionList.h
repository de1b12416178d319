#pragma once
// The Network page's list of sessions found: a question every two seconds (or when asked) to
// where the command line said, the answers gathered frame by frame without ever blocking.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/EnetPtr.h"
#include "net/SessionFinder.h"

namespace setup {

class SessionList {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kAskEvery{2};

    // Asks at `target`; none never asks (nothing is sent anywhere).
    explicit SessionList(std::optional<ENetAddress> target = std::nullopt) : target_(target) {}

    // Once a frame while the list shows: takes the answers, and asks again when it is time.
    void Poll(Clock::time_point now);
    // Asks again at the next poll.
    void Refresh() { askedAt_.reset(); }

    bool Asks() const { return target_.has_value(); }
    // The sessions of this question and of the one before, each once: one that stops answering
    // goes after a question.
    std::vector<net::FoundSession> Shown() const;
    // Why the list cannot be had, or empty.
    const std::string& Problem() const { return problem_; }

  private:
    std::optional<ENetAddress> target_;
    std::unique_ptr<net::EnetLibrary> enet_;
    std::unique_ptr<net::SessionFinder> finder_;
    std::optional<Clock::time_point> askedAt_;
    std::vector<net::FoundSession> before_;
    std::string problem_;
};

} // namespace setup
