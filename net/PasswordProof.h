#pragma once
// A session's password without the word on the wire: the host sends a fresh nonce, the joiner
// answers with its keyed hash under a key both derive from the word. A recorded answer is of no
// use on another connection, whose nonce differs.

#include <array>
#include <cstdint>
#include <string>

#include "net/Packet.h"

namespace net {

// The key a word gives with a salt; wiped when it goes.
class PasswordKey {
  public:
    // Argon2id at libsodium's interactive limits: a guess at a recorded exchange costs tens of
    // milliseconds and 64 MiB, paid once per session by the host and once by a joiner.
    PasswordKey(const std::string& word, const std::array<std::uint8_t, kSaltBytes>& salt);
    ~PasswordKey();
    PasswordKey(const PasswordKey&) = delete;
    PasswordKey& operator=(const PasswordKey&) = delete;

    const std::array<std::uint8_t, kSaltBytes>& Salt() const { return salt_; }
    Proof Answer(const std::array<std::uint8_t, kNonceBytes>& nonce) const;
    // In constant time.
    bool Accepts(const std::array<std::uint8_t, kNonceBytes>& nonce, const Proof& proof) const;

  private:
    std::array<std::uint8_t, kSaltBytes> salt_;
    std::array<std::uint8_t, 32> key_{}; // crypto_auth_KEYBYTES
};

// Random bytes from the system's generator, for salts and nonces.
template <std::size_t Size> std::array<std::uint8_t, Size> FreshRandom();
extern template std::array<std::uint8_t, kSaltBytes> FreshRandom<kSaltBytes>();
extern template std::array<std::uint8_t, kNonceBytes> FreshRandom<kNonceBytes>();

} // namespace net
