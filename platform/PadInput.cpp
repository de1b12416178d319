/*
 * Samples pads into seats cleared first, so no stale state survives.
 */
#include "platform/PadInput.h"

void PadInput::Update() {
    seats_ = PadSeatStates{};
    if (device_) device_->Read(seats_);
}
