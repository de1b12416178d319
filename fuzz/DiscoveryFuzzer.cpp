// libFuzzer target: the fuzzer's bytes arrive on the discovery port, as a query to a host and as
// an answer to a finder. Each decoder must refuse them or take them whole, and what it takes
// must encode back to the same bytes: one encoding per datagram.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "net/Discovery.h"

namespace {

template <class Decoded> void CheckRule(const Decoded& decoded) {
    if (decoded.value.has_value() != (decoded.error == net::DecodeError::None)) {
        std::fprintf(stderr, "rule broken: a datagram and an error at once\n");
        std::abort();
    }
}

void CheckSame(const std::vector<std::uint8_t>& again, std::span<const std::uint8_t> bytes) {
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) {
        std::fprintf(stderr, "rule broken: a taken datagram encodes to other bytes\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto query = net::DecodeQuery(bytes);
    CheckRule(query);
    if (query.value) CheckSame(net::EncodeQuery(*query.value), bytes);
    const auto answer = net::DecodeAnswer(bytes);
    CheckRule(answer);
    if (answer.value) {
        if (!net::SessionNameValid(answer.value->name)) {
            std::fprintf(stderr, "rule broken: a name unsafe to print was taken\n");
            std::abort();
        }
        CheckSame(net::EncodeAnswer(*answer.value), bytes);
    }
    return 0;
}
