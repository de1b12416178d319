/*
 * Turns numbers into bytes, lowest first, and back. Fixed-size and variable-length reads both go
 * through the reader's Unsigned, which moves at_ only when enough bytes remain. Failed checks
 * settle in error_, which Finish consults last.
 */
#include "net/PacketIo.h"

namespace net {

void PacketWriter::Var(std::uint64_t value) {
    // 300 goes out as 0xAC, 0x02: its low seven bits with the top bit set, then 300 >> 7.
    while (value >= 0x80) {
        bytes_.push_back(std::uint8_t(value | 0x80));
        value >>= 7;
    }
    bytes_.push_back(std::uint8_t(value));
}

void PacketWriter::Unsigned(std::uint64_t value, int size) {
    for (int n = 0; n < size; ++n)
        bytes_.push_back(std::uint8_t(value >> (8 * n)));
}

std::uint8_t PacketReader::U8() {
    return std::uint8_t(Unsigned(1));
}

std::uint64_t PacketReader::Unsigned(int size) {
    if (!Ok()) return 0;
    // at_ never passes the end, so this subtraction cannot wrap.
    if (body_.size() - at_ < std::size_t(size)) {
        Fail(DecodeError::BadSize);
        return 0;
    }
    std::uint64_t value = 0;
    for (int n = 0; n < size; ++n)
        value |= std::uint64_t(body_[at_++]) << (8 * n);
    return value;
}

std::uint64_t PacketReader::Var(std::uint64_t max) {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = U8();
        if (!Ok()) return 0;
        value |= std::uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            Require(!(byte == 0 && shift > 0) && value <= max);
            return Ok() ? value : 0;
        }
        // Any byte that follows adds at least this bit, and the last one is never zero.
        if (shift + 7 >= 64 || (std::uint64_t(1) << (shift + 7)) > max) {
            // With a max of 65535, a third byte asking for a fourth fails here, since 1 << 21
            // exceeds it.
            Fail(DecodeError::BadValue);
            return 0;
        }
    }
}

void PacketReader::Require(bool valid) {
    if (!valid) Fail(DecodeError::BadValue);
}

bool PacketReader::Ok() const {
    return error_ == DecodeError::None;
}

DecodeError PacketReader::Finish() const {
    if (Ok() && at_ != body_.size()) return DecodeError::BadSize;
    return error_;
}

void PacketReader::Fail(DecodeError error) {
    // Zeros read after a short body may fail Require too; BadSize must outlast that.
    if (Ok()) error_ = error;
}

} // namespace net
