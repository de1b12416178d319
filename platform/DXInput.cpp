#include "platform/DXInput.h"

TDXInput::TDXInput(KeyboardDevice& device) : device_(device), opened_(device.Open()) {}

void TDXInput::Update() {
    down_.reset();
    if (!opened_) return;
    if (ActiveOnly && !device_.IsForeground()) return;
    KeyStates read;
    if (device_.Read(read)) {
        down_ = read;
        return;
    }
    // Lost to another program: take the keyboard up again and try once more.
    if (device_.Open() && device_.Read(read)) down_ = read;
}
