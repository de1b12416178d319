/*
 * Stretches a word and salt into a key with Argon2id, then makes and checks MACs over nonces with
 * it; Answer and Accepts agree only under equal keys.
 */
#include "net/PasswordProof.h"

#include <sodium.h>

#include <stdexcept>

namespace net {
namespace {

// The libsodium calls below take bare pointers, so an array shorter than these sizes would be
// overrun.
static_assert(kSaltBytes == crypto_pwhash_SALTBYTES);
static_assert(kProofBytes == crypto_auth_BYTES);
static_assert(crypto_auth_KEYBYTES == 32);

void StartSodium() {
    // Safe to call again, and from any thread.
    if (sodium_init() < 0) throw std::runtime_error("Cannot start libsodium");
}

} // namespace

PasswordKey::PasswordKey(const std::string& word, const std::array<std::uint8_t, kSaltBytes>& salt)
    : salt_(salt) {
    StartSodium();
    // Both ends need the same limits and algorithm: changing either gives another key, and the
    // right word fails.
    if (crypto_pwhash(key_.data(), key_.size(), word.data(), word.size(), salt_.data(),
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("Not enough memory to derive the password's key");
}

PasswordKey::~PasswordKey() {
    // An ordinary fill of memory about to die could be optimised away.
    sodium_memzero(key_.data(), key_.size());
}

Proof PasswordKey::Answer(const std::array<std::uint8_t, kNonceBytes>& nonce) const {
    Proof proof;
    crypto_auth(proof.mac.data(), nonce.data(), nonce.size(), key_.data());
    return proof;
}

bool PasswordKey::Accepts(const std::array<std::uint8_t, kNonceBytes>& nonce,
                          const Proof& proof) const {
    return crypto_auth_verify(proof.mac.data(), nonce.data(), nonce.size(), key_.data()) == 0;
}

template <std::size_t Size> std::array<std::uint8_t, Size> FreshRandom() {
    StartSodium();
    std::array<std::uint8_t, Size> bytes;
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}
// The body is visible only here: another size needs a line here and in the header to link.
template std::array<std::uint8_t, kSaltBytes> FreshRandom<kSaltBytes>();
template std::array<std::uint8_t, kNonceBytes> FreshRandom<kNonceBytes>();

} // namespace net
