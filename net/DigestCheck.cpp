#include "net/DigestCheck.h"

namespace net {

void DigestCheck::Note(Digests& mine, Digests& theirs, std::uint32_t tick, std::uint64_t digest) {
    const bool isLocal = &mine == &local_;
    if (isLocal) {
        newestLocal_ = std::max(newestLocal_, tick);
    } else if (std::uint64_t(tick) > std::uint64_t(newestLocal_) + kHorizon) {
        return; // no honest machine is that far ahead; holding it would let a peer fill us up
    }
    const std::uint32_t oldest = newestLocal_ > kHorizon ? newestLocal_ - kHorizon : 0;
    if (tick < oldest) return;

    const auto other = theirs.find(tick);
    if (other != theirs.end()) {
        if (other->second == digest) {
            ++matched_;
        } else if (!mismatch_ || tick < *mismatch_) {
            mismatch_ = tick;
        }
        theirs.erase(other);
    } else {
        mine[tick] = digest;
    }
    local_.erase(local_.begin(), local_.lower_bound(oldest));
    remote_.erase(remote_.begin(), remote_.lower_bound(oldest));
}

} // namespace net
