#include "platform/PadSeats.h"

std::optional<int> PadSeats::Connect(const std::string& identity) {
    auto first = [&](auto&& fits) -> std::optional<int> {
        for (int n = 0; n < kPadSeats; ++n)
            if (!seats_[std::size_t(n)].occupied && fits(seats_[std::size_t(n)])) return n;
        return std::nullopt;
    };
    std::optional<int> seat = first([&](const Seat& s) { return s.identity == identity; });
    if (!seat) seat = first([](const Seat& s) { return !s.identity; });
    // Better to seat a new pad in place of one long gone than to leave it without a player.
    if (!seat) seat = first([](const Seat&) { return true; });
    if (seat) seats_[std::size_t(*seat)] = Seat{identity, true};
    return seat;
}

void PadSeats::Disconnect(int seat) {
    if (seat >= 0 && seat < kPadSeats) seats_[std::size_t(seat)].occupied = false;
}

bool PadSeats::Occupied(int seat) const {
    return seat >= 0 && seat < kPadSeats && seats_[std::size_t(seat)].occupied;
}
