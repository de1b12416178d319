#include "platform/PadInput.h"

void TPadInput::Update() {
    seats_ = PadSeatStates{};
    if (device_) device_->Read(seats_);
}
