/*
 * Walks a connection from hello to nonce to one judged proof, with nonce_ and proofTaken_ holding
 * how far it has come.
 */
#include "net/PasswordGate.h"

namespace net {

std::optional<PasswordGate::ChallengeToSend> PasswordGate::TakeHello(const PasswordKey& key,
                                                                     const net::Hello& hello) {
    if (proofTaken_) return std::nullopt;
    const bool again = nonce_.has_value();
    // A repeat keeps the first nonce and hello, so a proof answering either copy still matches.
    if (!again) {
        nonce_ = FreshRandom<kNonceBytes>();
        asked_ = hello;
    }
    return ChallengeToSend{net::Challenge{key.Salt(), *nonce_}, again};
}

PasswordGate::Verdict PasswordGate::TakeProof(const PasswordKey& key, const net::Proof& proof) {
    if (!nonce_ || proofTaken_) return Verdict::Ignored;
    proofTaken_ = true;
    proved_ = key.Accepts(*nonce_, proof);
    return proved_ ? Verdict::Proved : Verdict::Wrong;
}

} // namespace net
