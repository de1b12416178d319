#pragma once
// Compares this machine's state digests with another machine's, whichever comes first, and
// names the first tick where they part.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace net {

class DigestCheck {
  public:
    // Digests this many ticks behind our newest (or a peer's this far ahead) are not kept.
    static constexpr std::uint32_t kHorizon = 1024;

    void Local(std::uint32_t tick, std::uint64_t digest) { Note(local_, remote_, tick, digest); }
    void Remote(std::uint32_t tick, std::uint64_t digest) { Note(remote_, local_, tick, digest); }

    std::optional<std::uint32_t> FirstMismatch() const { return mismatch_; }
    std::uint64_t Matched() const { return matched_; }
    // Digests kept, waiting for the other side's of the same tick.
    std::size_t Held() const { return local_.size() + remote_.size(); }

  private:
    using Digests = std::map<std::uint32_t, std::uint64_t>;
    void Note(Digests& mine, Digests& theirs, std::uint32_t tick, std::uint64_t digest);

    Digests local_;
    Digests remote_;
    std::uint32_t newestLocal_ = 0;
    std::optional<std::uint32_t> mismatch_;
    std::uint64_t matched_ = 0;
};

} // namespace net
