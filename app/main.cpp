#include <memory>

#include "game/GameForm.h"
#include "platform/sdl/SdlRun.h"

int main() {
    return RunSdlApplication([](Host& host) { return std::make_unique<TGameForm>(host); });
}
