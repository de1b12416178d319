#pragma once
// The two ends of a packet's bytes: a writer that appends numbers, and a reader that takes them
// back through bounds checks. The reader's first failure sticks (later reads give zeros), so a
// message is read straight through and judged once, at its end.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace net {

enum class DecodeError : std::uint8_t {
    None,
    TooShort,
    BadMagic,
    OtherVersion, // a well-formed header of another protocol version
    UnknownKind,
    BadSize,
    BadValue,
};

class PacketWriter {
  public:
    explicit PacketWriter(std::vector<std::uint8_t> start) : bytes_(std::move(start)) {}
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U16(std::uint16_t value) { Unsigned(value, 2); }
    void U32(std::uint32_t value) { Unsigned(value, 4); }
    void U64(std::uint64_t value) { Unsigned(value, 8); }
    // Seven bits a byte, low first, the top bit saying more follow: small numbers, few bytes.
    void Var(std::uint64_t value);
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  private:
    void Unsigned(std::uint64_t value, int size);
    std::vector<std::uint8_t> bytes_;
};

class PacketReader {
  public:
    explicit PacketReader(std::span<const std::uint8_t> body) : body_(body) {}
    std::uint8_t U8();
    std::uint16_t U16() { return std::uint16_t(Unsigned(2)); }
    std::uint32_t U32() { return std::uint32_t(Unsigned(4)); }
    std::uint64_t U64() { return Unsigned(8); }
    // A Var() of the writer no greater than `max`; a needless last zero byte is a bad value,
    // so that each number has one encoding.
    std::uint64_t Var(std::uint64_t max);
    // A value this version never writes.
    void Require(bool valid);
    bool Ok() const;
    // The verdict on the whole message: the first failure, or bytes left over.
    DecodeError Finish() const;

  private:
    std::uint64_t Unsigned(int size);
    void Fail(DecodeError error);
    std::span<const std::uint8_t> body_;
    std::size_t at_ = 0;
    DecodeError error_{};
};

} // namespace net
