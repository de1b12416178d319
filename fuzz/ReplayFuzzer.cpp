// libFuzzer target: the fuzzer's bytes become an input script (keys 0..255, the pointer
// anywhere an int reaches, buttons, clicks, focus, bounded runs of frame periods) played
// through the real game on the headless host. After every frame period the game's rules must
// hold; any break, crash, sanitizer report or reported error is a finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/GameForm.h"
#include "game/MenuButtons.h"
#include "replay/GameInvariants.h"
#include "replay/ReplayRunner.h"
#include "sprites/ShipData.h"

namespace {

// Keeps one input to a fraction of a second, so the fuzzer tries many.
constexpr int kMostPeriods = 600;
constexpr int kMostPeriodsAtOnce = 64;

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "rule broken: %s\n", what.c_str());
    std::abort();
}

class Player {
  public:
    Player() {
        runner_.Host().Errors.EchoToStderr = false;
        presents_ = runner_.Host().Display.PresentCount;
    }

    bool Done() const { return runner_.Closed() || periods_ >= kMostPeriods; }

    void Do(const ReplayCommand& command) {
        runner_.Run({command});
        Check();
    }

    void Periods(int count) {
        ReplayCommand run;
        run.kind = ReplayCommand::Kind::Run;
        run.count = 1;
        for (int i = 0; i < count && !Done(); ++i) {
            ++periods_;
            Do(run);
        }
    }

  private:
    void Check() {
        const HeadlessHost& host = runner_.Host();
        if (!host.Errors.Messages.empty())
            Broken("error reported: " + host.Errors.Messages.front());
        const bool ticked = host.Display.PresentCount != presents_;
        presents_ = host.Display.PresentCount;
        if (const auto broken = BrokenRule(runner_.Form(), ticked)) Broken(*broken);
    }

    ReplayRunner runner_{ReplayOptions{}};
    int presents_ = 0;
    int periods_ = 0;
};

ReplayCommand Command(ReplayCommand::Kind kind) {
    ReplayCommand command;
    command.kind = kind;
    return command;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Kind = ReplayCommand::Kind;
    FuzzedDataProvider input(data, size);
    Player player;
    ShipRoster roster;
    FillRoster(roster);
    while (input.remaining_bytes() > 0 && !player.Done()) {
        ReplayCommand command;
        switch (input.ConsumeIntegralInRange<int>(0, 9)) {
        case 0:
            player.Periods(input.ConsumeIntegralInRange<int>(1, kMostPeriodsAtOnce));
            break;
        case 1:
        case 2:
            command.kind = input.ConsumeBool() ? Kind::KeyDown : Kind::KeyUp;
            command.key = input.ConsumeIntegral<std::uint8_t>();
            player.Do(command);
            break;
        case 3: {
            // One of the players' twenty keys: reaching them by chance alone takes long.
            const TShipKeys& keys =
                roster[input.ConsumeIntegralInRange<std::size_t>(0, 3)].KeyCodes;
            const std::uint8_t codes[] = {keys.Fire, keys.SpeedUp, keys.SlowDown, keys.TurnLeft,
                                          keys.TurnRight};
            command.kind = input.ConsumeBool() ? Kind::KeyDown : Kind::KeyUp;
            command.key = codes[input.ConsumeIntegralInRange<std::size_t>(0, 4)];
            player.Do(command);
            break;
        }
        case 4:
            command.kind = Kind::Move;
            command.x = input.ConsumeIntegral<int>();
            command.y = input.ConsumeIntegral<int>();
            player.Do(command);
            break;
        case 5:
        case 6:
            command.kind = input.ConsumeBool() ? Kind::MouseDown : Kind::MouseUp;
            command.button = TMouseButton(input.ConsumeIntegralInRange<int>(0, 2));
            player.Do(command);
            break;
        case 7:
            player.Do(Command(input.ConsumeBool() ? Kind::FocusOff : Kind::FocusOn));
            break;
        case 8:
        case 9: {
            // A click in the middle of any menu button, whichever screen is showing.
            const MenuButtonEntry& button =
                kMenuButtons[input.ConsumeIntegralInRange<std::size_t>(0, kMenuButtons.size() - 1)];
            command.kind = Kind::Move;
            command.x = button.CentreX();
            command.y = button.CentreY();
            player.Do(command);
            player.Do(Command(Kind::MouseDown));
            player.Do(Command(Kind::MouseUp));
            break;
        }
        }
    }
    return 0;
}
