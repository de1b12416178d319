// libFuzzer target: the fuzzer's bytes arrive as one network packet. The decoder must refuse
// them or take them whole; what it takes must encode back to exactly the same bytes, since a
// strict decoder has one encoding per message.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "net/Packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const net::Decoded decoded = net::Decode(bytes);
    if (decoded.message.has_value() != (decoded.error == net::DecodeError::None)) {
        std::fprintf(stderr, "rule broken: a message and an error at once\n");
        std::abort();
    }
    if (!decoded.message) return 0;
    const std::vector<std::uint8_t> again = net::Encode(*decoded.message);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) {
        std::fprintf(stderr, "rule broken: a taken packet encodes to other bytes\n");
        std::abort();
    }
    return 0;
}
