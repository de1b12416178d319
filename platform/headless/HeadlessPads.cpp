/*
 * Keeps a record for each numbered pad and maps the connected ones onto seats. Connect asks the
 * seat allocator for a place, the setters change the pad's stored state, and Read copies that
 * state to the seat's slot. Input for a pad that is out or has a number out of range is ignored.
 */
#include "platform/headless/HeadlessPads.h"

#include <string>

HeadlessPads::Pad* HeadlessPads::Find(int pad) {
    // Pad numbers start at 1 and the array at 0: pad 8 is pads_[7], while 0 and 9 give null.
    return pad >= 1 && pad <= kMaxPads ? &pads_[std::size_t(pad - 1)] : nullptr;
}

const HeadlessPads::Pad* HeadlessPads::Find(int pad) const {
    return pad >= 1 && pad <= kMaxPads ? &pads_[std::size_t(pad - 1)] : nullptr;
}

void HeadlessPads::Connect(int pad) {
    Pad* found = Find(pad);
    if (!found || found->connected) return;
    // A pad comes in with nothing held and its sticks at rest.
    *found = Pad{true, seats_.Connect("headless-" + std::to_string(pad)), PadState{}};
}

void HeadlessPads::Disconnect(int pad) {
    Pad* found = Find(pad);
    if (!found || !found->connected) return;
    // The seat goes back before the record is cleared, as clearing forgets its number.
    if (found->seat) seats_.Disconnect(*found->seat);
    *found = Pad{};
}

void HeadlessPads::SetButton(int pad, PadButton button, bool down) {
    if (Pad* found = Find(pad); found && found->connected) found->state.Set(button, down);
}

void HeadlessPads::SetAxis(int pad, PadAxis axis, std::int16_t value) {
    if (Pad* found = Find(pad); found && found->connected) found->state.Set(axis, value);
}

bool HeadlessPads::Connected(int pad) const {
    const Pad* found = Find(pad);
    return found && found->connected;
}

std::optional<int> HeadlessPads::SeatOf(int pad) const {
    const Pad* found = Find(pad);
    return found ? found->seat : std::nullopt;
}

void HeadlessPads::Read(PadSeatStates& seats) {
    // Starting blank keeps a pad pulled out since the last read from lingering.
    seats = PadSeatStates{};
    for (const Pad& pad : pads_) {
        if (!pad.connected || !pad.seat) continue;
        PadState& seat = seats[std::size_t(*pad.seat)];
        seat = pad.state;
        // Set after the copy, which would otherwise overwrite it.
        seat.Connected = true;
    }
}
