/*
 * Writes and reads the two discovery datagrams, and makes the names they carry. Both kinds share a
 * six-byte header, which Header writes and ReadHeader checks before any field is read. The
 * encoders and decoders hold to the same limits, so an answer that EncodeAnswer lets through also
 * meets DecodeAnswer's checks. A decoder hands out a value only when the whole datagram read well;
 * otherwise only the error is set.
 */
#include "net/Discovery.h"

#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace net {
namespace {

constexpr std::uint8_t kMagic[4] = {'S', 'B', 'f', 'd'};
enum class Kind : std::uint8_t { Query = 1, Answer = 2 };
constexpr std::uint8_t kBattleFlag = 1;
constexpr std::uint8_t kPasswordFlag = 2;
constexpr std::uint8_t kAllSeatBits = 0x0F;

// Bytes from 0x80 up fail whether char is signed or not: they are either negative or above '~'.
bool Printable(char c) {
    return c > ' ' && c <= '~';
}

bool WordValid(std::string_view text, std::size_t most) {
    return !text.empty() && text.size() <= most && std::all_of(text.begin(), text.end(), Printable);
}

PacketWriter Header(Kind kind) {
    PacketWriter out({std::begin(kMagic), std::end(kMagic)});
    out.U8(kDiscoveryVersion);
    out.U8(std::uint8_t(kind));
    return out;
}

// The header's verdict: none when it is ours and of the kind asked for.
DecodeError ReadHeader(std::span<const std::uint8_t> bytes, Kind kind) {
    // The magic, the version and the kind take 6 bytes, so the reads of bytes 4 and 5 below stay
    // in range.
    if (bytes.size() < sizeof kMagic + 2) return DecodeError::TooShort;
    if (!std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
        return DecodeError::BadMagic;
    // Judged before the kind and the size, so a datagram of another version is reported as that
    // even if its layout differs.
    if (bytes[4] != kDiscoveryVersion) return DecodeError::OtherVersion;
    if (bytes[5] != std::uint8_t(kind)) return DecodeError::UnknownKind;
    return DecodeError::None;
}

void Text(PacketWriter& out, std::string_view text) {
    // The length goes in one byte; EncodeAnswer has already held both texts to 32 bytes or fewer.
    out.U8(std::uint8_t(text.size()));
    for (const char c : text)
        out.U8(std::uint8_t(c));
}

std::string ReadText(PacketReader& in, std::size_t most) {
    const std::size_t size = in.U8();
    // A bad length fails the reader here, so the loop below does not run and no text is built from
    // it.
    in.Require(size >= 1 && size <= most);
    std::string text;
    for (std::size_t n = 0; in.Ok() && n < size; ++n)
        text += char(in.U8());
    in.Require(WordValid(text, most));
    return text;
}

} // namespace

std::vector<std::uint8_t> EncodeQuery(const DiscoveryQuery& query) {
    PacketWriter out = Header(Kind::Query);
    out.U32(query.nonce);
    std::vector<std::uint8_t> bytes = out.Take();
    // Zeros fill the query up to its fixed size, and DecodeQuery refuses any other length or
    // filling.
    bytes.resize(kQueryBytes, 0);
    return bytes;
}

DiscoveryDecoded<DiscoveryQuery> DecodeQuery(std::span<const std::uint8_t> bytes) {
    DiscoveryDecoded<DiscoveryQuery> decoded;
    decoded.error = ReadHeader(bytes, Kind::Query);
    if (decoded.error != DecodeError::None) return decoded;
    if (bytes.size() != kQueryBytes) {
        decoded.error = DecodeError::BadSize;
        return decoded;
    }
    PacketReader in(bytes.subspan(6));
    const DiscoveryQuery query{in.U32()};
    // The padding is zeros: anything else is not a query of this version.
    while (in.Ok() && in.Finish() == DecodeError::BadSize)
        in.Require(in.U8() == 0);
    decoded.error = in.Finish();
    if (decoded.error == DecodeError::None) decoded.value = query;
    return decoded;
}

std::vector<std::uint8_t> EncodeAnswer(const SessionAnswer& answer) {
    // The seat sets must lie in the low four bits and not overlap: players 0b0011 with free 0b0100
    // passes, with free 0b0110 it throws. With the longest texts an answer takes 16 + 17 + 33 = 66
    // bytes, within the kQueryBytes that DecodeAnswer accepts.
    if (!SessionNameValid(answer.name) || !VersionTextValid(answer.version) || answer.port == 0 ||
        (answer.players | answer.free) > kAllSeatBits || (answer.players & answer.free) != 0)
        throw std::invalid_argument("not an answer a finder takes");
    PacketWriter out = Header(Kind::Answer);
    out.U32(answer.nonce);
    out.U16(answer.port);
    out.U8(answer.protocol);
    out.U8(answer.players);
    out.U8(answer.free);
    out.U8(std::uint8_t((answer.battle ? kBattleFlag : 0) |
                        (answer.passwordAsked ? kPasswordFlag : 0)));
    Text(out, answer.version);
    Text(out, answer.name);
    return out.Take();
}

DiscoveryDecoded<SessionAnswer> DecodeAnswer(std::span<const std::uint8_t> bytes) {
    DiscoveryDecoded<SessionAnswer> decoded;
    decoded.error = ReadHeader(bytes, Kind::Answer);
    if (decoded.error != DecodeError::None) return decoded;
    if (bytes.size() > kQueryBytes) {
        decoded.error = DecodeError::BadSize;
        return decoded;
    }
    PacketReader in(bytes.subspan(6));
    SessionAnswer answer;
    answer.nonce = in.U32();
    answer.port = in.U16();
    in.Require(answer.port != 0);
    answer.protocol = in.U8();
    answer.players = in.U8();
    answer.free = in.U8();
    in.Require((answer.players | answer.free) <= kAllSeatBits &&
               (answer.players & answer.free) == 0);
    const std::uint8_t flags = in.U8();
    // An unknown flag bit spoils the answer instead of being ignored: flags of 3 are read, flags
    // of 4 are refused. A new flag therefore needs a new discovery version.
    in.Require((flags & ~(kBattleFlag | kPasswordFlag)) == 0);
    answer.battle = (flags & kBattleFlag) != 0;
    answer.passwordAsked = (flags & kPasswordFlag) != 0;
    answer.version = ReadText(in, kMostVersionBytes);
    answer.name = ReadText(in, kMostNameBytes);
    decoded.error = in.Finish();
    if (decoded.error == DecodeError::None) decoded.value = std::move(answer);
    return decoded;
}

bool SessionNameValid(std::string_view name) {
    return WordValid(name, kMostNameBytes);
}

bool VersionTextValid(std::string_view version) {
    return WordValid(version, kMostVersionBytes);
}

std::string SafeSessionName(std::string_view text) {
    // Cut first, then replaced byte for byte, so the result cannot outgrow kMostNameBytes. A
    // character of several bytes becomes as many '_'.
    std::string name(text.substr(0, kMostNameBytes));
    for (char& c : name)
        if (!Printable(c)) c = '_';
    return name.empty() ? "spacebattle" : name;
}

std::string MachineSessionName() {
    char name[256] = {};
    // One byte less than the buffer is offered, so the last zero stays and the name is terminated
    // even when it was cut. A failure falls back to "spacebattle".
    if (gethostname(name, sizeof name - 1) != 0) return SafeSessionName({});
    // A long name's first label says the most: "den" of "den.lan.home".
    std::string_view text(name);
    // Without a dot, find gives npos and the text stays whole, to be cut to 32 bytes by
    // SafeSessionName.
    if (text.size() > kMostNameBytes) text = text.substr(0, text.find('.'));
    return SafeSessionName(text);
}

std::string_view GameVersion() {
    return SPACEBATTLE_GAME_VERSION;
}

} // namespace net
