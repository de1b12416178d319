#pragma once
// One connection's way past a host's password: a challenge of its own, so that a proof recorded
// on another connection is worth nothing here, and a single proof, right or wrong.

#include <array>
#include <cstdint>
#include <optional>

#include "net/Packet.h"
#include "net/PasswordProof.h"

namespace net {

class PasswordGate {
  public:
    struct ChallengeToSend {
        net::Challenge challenge;
        // Its hello came again: the first challenge may be stuck behind lost packets, so this
        // copy goes loose.
        bool again = false;
    };
    // What a hello earns: the connection's challenge, or nothing once its one guess is spent.
    std::optional<ChallengeToSend> TakeHello(const PasswordKey& key, const net::Hello& hello);

    enum class Verdict {
        Ignored, // no challenge yet, or its proof already taken
        Wrong,
        Proved,
    };
    Verdict TakeProof(const PasswordKey& key, const net::Proof& proof);

    bool Challenged() const { return nonce_.has_value(); }
    bool ProofTaken() const { return proofTaken_; }
    bool Proved() const { return proved_; }
    // The hello that was challenged: what it asked for is granted once proved.
    const net::Hello& Asked() const { return asked_; }

  private:
    std::optional<std::array<std::uint8_t, kNonceBytes>> nonce_;
    net::Hello asked_;
    bool proofTaken_ = false;
    bool proved_ = false;
};

} // namespace net
