// The machine failing the game during a battle: the screen losing what it showed, the sound
// output going away and coming back. The battle must go on as if nothing had happened: the same
// frames shown, the same state logged, no error reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "Fnv1a.h"
#include "MemoryAudio.h"
#include "ReplayCommands.h"
#include "game/GameForm.h"
#include "replay/ReplayRunner.h"

namespace {

using namespace replay;

// Into a battle in which every player turns and fires from the first frame on.
Commands BattleWithShots() {
    Commands script = IntoBattle();
    for (int player = 1; player <= 4; ++player) {
        const std::vector<int> keys = PlayerKeys(player);
        script.push_back(Key(true, keys[0]));
        script.push_back(Key(true, keys[player % 2 ? 3 : 4]));
    }
    return script;
}

struct Played {
    std::vector<std::string> log;      // the state after each tick that showed a frame
    std::vector<std::uint64_t> frames; // each frame shown
    std::vector<std::uint8_t> audio;
    std::vector<std::string> errors;
};

// What a test does to the machine before frame period `period` of the battle.
using Fault = std::function<void(ReplayRunner& runner, int period)>;

// The battle for `periods` frame periods. The game has one form at a time, so runs to be
// compared are played one after the other.
// The sound goes to `heard` when given, so that a fault can listen to it as it comes.
Played Play(int periods, const Fault& fault = {}, MemoryAudio* heard = nullptr) {
    std::ostringstream log;
    MemoryAudio ownAudio;
    MemoryAudio& audio = heard ? *heard : ownAudio;
    ReplayOptions options;
    options.state = &log;
    options.audio = &audio;
    ReplayRunner runner(options);
    runner.Host().Errors.EchoToStderr = false;
    runner.Run(BattleWithShots());
    Played played;
    int presents = runner.Host().Display.PresentCount;
    for (int period = 0; period < periods; ++period) {
        if (fault) fault(runner, period);
        log.str("");
        runner.Run({Periods(1)});
        if (runner.Host().Display.PresentCount == presents) continue;
        presents = runner.Host().Display.PresentCount;
        played.frames.push_back(FrameHash(*runner.Host().Display.LastFrame));
        // Without the tick number, which also counts the ticks that could not draw.
        const std::string line = log.str();
        played.log.push_back(line.substr(line.find(',')));
    }
    played.audio = audio.Bytes;
    played.errors = runner.Host().Errors.Messages;
    return played;
}

void ExpectTheSameBattle(const Played& struck, const Played& calm) {
    ASSERT_GT(calm.frames.size(), 100u);
    EXPECT_TRUE(struck.errors.empty()) << struck.errors.front();
    ASSERT_EQ(struck.frames.size(), calm.frames.size());
    ASSERT_EQ(struck.log.size(), calm.log.size());
    for (std::size_t i = 0; i < calm.frames.size(); ++i)
        ASSERT_EQ(struck.frames[i], calm.frames[i]) << "frame " << i << " differs";
    for (std::size_t i = 0; i < calm.log.size(); ++i)
        ASSERT_EQ(struck.log[i], calm.log[i]) << "state after tick " << i + 1 << " differs";
}

TEST(FaultTest, ScreenLossesLeaveEveryFrameAndTheStateAsTheyWere) {
    const Played calm = Play(150);
    const Played struck = Play(150, [](ReplayRunner& runner, int period) {
        if (period % 7 == 3) runner.Host().Display.LoseSurfaces();
    });
    ExpectTheSameBattle(struck, calm);
}

TEST(FaultTest, AFailedRestoreHoldsTheBattleUntilTheScreenComesBack) {
    constexpr int kHeld = 10;
    const Played calm = Play(150);
    int presents = 0;
    std::int32_t frame = 0;
    const Played struck = Play(150 + kHeld, [&](ReplayRunner& runner, int period) {
        HeadlessDisplay& display = runner.Host().Display;
        if (period == 20) {
            display.RestoreSucceeds = false;
            display.LoseSurfaces();
            presents = display.PresentCount;
            frame = runner.Form().FrameCount;
        }
        if (period == 20 + kHeld) {
            // Every tick tried again and drew nothing while the screen stayed lost.
            EXPECT_EQ(display.PresentCount, presents);
            EXPECT_EQ(runner.Form().FrameCount, frame);
            display.RestoreSucceeds = true;
        }
    });
    ExpectTheSameBattle(struck, calm);
}

TEST(FaultTest, SoundOutputGoingAndComingBackLeavesTheBattleAlone) {
    const Played calm = Play(150);
    std::size_t heardBefore = 0;
    MemoryAudio audio;
    const Played struck = Play(
        150,
        [&](ReplayRunner& runner, int period) {
            HeadlessAudio& output = runner.Host().Audio;
            TGameForm& form = runner.Form();
            if (period == 30) { // unplugged
                output.Present = false;
                form.SoundOutputChanged();
                EXPECT_FALSE(form.DXSound.Initialized());
                heardBefore = audio.Bytes.size();
            }
            if (period == 90) { // the shots went on, silently; now plugged in again
                EXPECT_EQ(audio.Bytes.size(), heardBefore);
                output.Present = true;
                form.SoundOutputChanged();
                EXPECT_TRUE(form.DXSound.Initialized());
            }
        },
        &audio);
    ASSERT_GT(struck.audio.size(), heardBefore);
    EXPECT_TRUE(std::any_of(struck.audio.begin() + std::ptrdiff_t(heardBefore), struck.audio.end(),
                            [](std::uint8_t b) { return b != 0; }))
        << "the shots are heard again";
    ExpectTheSameBattle(struck, calm);
}

} // namespace
