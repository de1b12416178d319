/*
 * Sends a discovery query and keeps a table of the sessions that reply. Ask draws a nonce and
 * empties the table; Poll reads the socket, drops what does not decode or carries another nonce,
 * and merges the rest by host and port; CollectUntil alternates waiting and polling. Ask has to
 * come first, since without a nonce a decoded reply counts as unasked. The counters run on from
 * one question to the next.
 */
#include "net/SessionFinder.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <thread>

#include "net/Packet.h"
#include "net/SessionAddress.h"

namespace net {
namespace {

UdpSocket OpenSocket() {
    auto socket = UdpSocket::Open(0, false, true);
    if (!socket) throw std::runtime_error("cannot open a UDP socket to look for sessions");
    return std::move(*socket);
}

std::string Dotted(std::uint32_t host) {
    // ENet keeps the address in network order, first byte first in memory.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&host);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
           std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
}

std::string Seats(std::uint8_t seats) {
    // No seats gives a dash, so the column in Line is not left empty.
    return seats ? SeatList(seats) : "-";
}

} // namespace

std::string FoundSession::Address() const {
    return Dotted(host) + ":" + std::to_string(answer.port);
}

std::string FoundSession::Line() const {
    std::string state = answer.battle ? "battle" : "menu";
    if (answer.passwordAsked) state += ",password";
    return Address() + " " + answer.name + " " + Seats(answer.players) + " " + Seats(answer.free) +
           " " + state + " " + answer.version;
}

SessionFinder::SessionFinder(const ENetAddress& target) : target_(target), socket_(OpenSocket()) {
    sessions_.reserve(kMostSessions);
}

void SessionFinder::Ask() {
    nonce_ = std::uint32_t(random_());
    sessions_.clear();
    socket_.Send(target_, EncodeQuery(DiscoveryQuery{*nonce_}));
}

void SessionFinder::Poll() {
    std::array<std::uint8_t, kQueryBytes + 1> buffer{};
    // The bound keeps a flood of datagrams from holding the caller here; what is left waits for
    // the next poll.
    for (int n = 0; n < kMostReadsAPoll; ++n) {
        ENetAddress from{};
        const auto received = socket_.Receive(from, buffer);
        if (received.kind == UdpSocket::Received::Kind::Nothing) return;
        if (received.kind == UdpSocket::Received::Kind::Refused) {
            ++counters_.malformed;
            continue;
        }
        const std::size_t size = received.size;
        auto decoded = DecodeAnswer(std::span(buffer.data(), size));
        if (!decoded.value) {
            ++counters_.malformed;
            continue;
        }
        if (!nonce_ || decoded.value->nonce != *nonce_) {
            ++counters_.unasked;
            continue;
        }
        ++counters_.answers;
        // Two sessions on one machine differ by port and stay separate entries.
        const auto same = std::find_if(sessions_.begin(), sessions_.end(), [&](const auto& s) {
            return s.host == from.host && s.answer.port == decoded.value->port;
        });
        // Checked before the limit, so a known session is still refreshed, in its old place, when
        // the table is full.
        if (same != sessions_.end()) {
            same->answer = std::move(*decoded.value);
        } else if (sessions_.size() < kMostSessions) {
            sessions_.push_back({from.host, std::move(*decoded.value)});
        } else {
            ++counters_.overflowed;
        }
    }
}

void SessionFinder::CollectUntil(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    for (auto now = steady_clock::now(); now < deadline; now = steady_clock::now()) {
        const auto left = duration_cast<milliseconds>(deadline - now).count();
        // With 0.4 ms left the cast gives 0; raising it to 1 keeps the loop from spinning.
        socket_.Wait(std::uint32_t(std::clamp<long long>(left, 1, 50)));
        Poll();
    }
    // Gives one read even when the deadline had already passed on entry.
    Poll();
}

std::variant<ENetAddress, std::string> ParseFindTarget(std::string_view text) {
    auto parsed = ParseHostAndPort(text);
    if (const auto* problem = std::get_if<std::string>(&parsed)) return *problem;
    const HostAndPort& where = std::get<HostAndPort>(parsed);
    ENetAddress address{};
    // Takes numeric addresses only and looks up no names, so "battle.test" passes the parser above
    // but is refused here.
    if (enet_address_set_host_ip(&address, where.host.c_str()) != 0)
        return "'" + where.host + "' is not an IPv4 address";
    address.port = text.find(':') == std::string_view::npos ? kDiscoveryPort : where.port;
    return address;
}

std::string DefaultFindTarget() {
    return "255.255.255.255:" + std::to_string(kDiscoveryPort);
}

} // namespace net
