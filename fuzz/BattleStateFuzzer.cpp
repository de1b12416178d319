// libFuzzer target: the fuzzer's bytes arrive as a battle sent to a watcher. The decoder must
// refuse them by name or take them whole; what it takes must encode back to the same bytes, be
// restored into a fresh form that entered a battle by the rules it came with, save back to the
// same bytes and play on for a few ticks. Any crash or sanitizer report is a finding.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "game/GameForm.h"
#include "net/BattleStateCodec.h"
#include "platform/headless/HeadlessHost.h"
#include "replay/HeadlessGame.h"

namespace {

constexpr int kTicksOn = 8;

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "rule broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    HeadlessHost host;
    host.Errors.EchoToStderr = false;
    HeadlessGame game(host);
    game.Start();
    game.FramePeriod();
    TGameForm& form = game.Form();
    const net::DecodedBattle decoded =
        net::DecodeBattleState(bytes, net::PicturesOf(form.DXImageList));
    if (decoded.Battle.has_value() != decoded.Error.empty())
        Broken("a battle and an error at once, or neither");
    if (!decoded.Battle) return 0;
    const net::BattleStart& start = *decoded.Battle;
    const std::vector<std::uint8_t> again = net::EncodeBattleState(start.State, start.Rules);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()))
        Broken("a taken battle encodes to other bytes");
    form.Rules = start.Rules;
    game.ClickButton("Start");
    for (int n = 0; n < 8 && form.CurrentScreen != gsBattle; ++n)
        game.FramePeriod();
    if (form.CurrentScreen != gsBattle) Broken("the rules' battle never entered");
    form.RestoreBattle(start.State);
    BattleState saved;
    form.SaveBattle(saved);
    const std::vector<std::uint8_t> restored = net::EncodeBattleState(saved, start.Rules);
    if (!std::equal(restored.begin(), restored.end(), bytes.begin(), bytes.end()))
        Broken("a restored battle saves to other bytes");
    for (int tick = 0; tick < kTicksOn; ++tick)
        game.FramePeriod();
    return 0;
}
