// spacebattle_bench: the costs the game is held to, side by side with their yardsticks.
// scripts/bench.sh runs it; every figure is the median of several repetitions.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchGame.h"
#include "PlainFrame.h"
#include "PlainScale.h"
#include "RatioReporter.h"
#include "game/PilotCommands.h"
#include "net/BattleStateCodec.h"
#include "platform/Mixer.h"
#include "sprites/ShipSprite.h"

namespace {

constexpr int kRepetitions = 5;

// The 40 frames every drawing measure puts on the surface: one of each ship, 36 missiles.
struct FrameChoice {
    const char* picture;
    int frame;
};
FrameChoice Choice(int n) {
    static const char* const kShips[] = {"Ship1", "Ship2", "Ship3", "Ship4"};
    if (n < 4) return {kShips[n], n * 9};
    return {"Missle", n % 36};
}

void BM_BattleFrame(benchmark::State& state) {
    BenchGame game;
    game.FillBattle();
    const int before = game.PresentCount();
    for (auto _ : state) {
        game.Pin();
        game.Tick();
    }
    if (game.PresentCount() - before != int(state.iterations()))
        state.SkipWithError("a frame was not presented");
    if (game.Form().DXSpriteEngine.Engine.Count() != 40) state.SkipWithError("not 40 sprites");
}

void BM_BattleFloor(benchmark::State& state) {
    PlainBattleFrame frame;
    for (auto _ : state) {
        frame.Draw();
        benchmark::ClobberMemory();
    }
}

void BM_FrameDraw(benchmark::State& state) {
    BenchGame game;
    TGameForm& form = game.Form();
    std::vector<const TPictureCollectionItem*> items;
    for (int n = 0; n < 40; ++n)
        items.push_back(&form.DXImageList.Find(Choice(n).picture));
    DrawSurface& surface = form.DXDraw.Surface();
    for (auto _ : state) {
        for (int n = 0; n < 40; ++n) {
            const SDL_Point at = SpritePlace(n);
            items[std::size_t(n)]->Draw(surface, at.x, at.y, Choice(n).frame);
        }
        benchmark::ClobberMemory();
    }
}

void BM_PlainBlitLoop(benchmark::State& state) {
    std::vector<std::vector<SurfacePtr>> pictures;
    for (const char* ship : {"Ship1.bmp", "Ship2.bmp", "Ship3.bmp", "Ship4.bmp"})
        pictures.push_back(CutPlainFrames(ship, 32, 32, SDL_Color{0, 0, 0, 255}));
    pictures.push_back(CutPlainFrames("Missle.bmp", 24, 20, SDL_Color{0, 0, 0, 255}));
    std::vector<SDL_Surface*> frames;
    for (int n = 0; n < 40; ++n)
        frames.push_back(pictures[std::size_t(n < 4 ? n : 4)][std::size_t(Choice(n).frame)].get());
    SurfacePtr surface(MakeRgb565Surface(800, 600));
    for (auto _ : state) {
        for (int n = 0; n < 40; ++n) {
            const SDL_Point at = SpritePlace(n);
            SDL_Rect to{at.x, at.y, 0, 0};
            SDL_BlitSurface(frames[std::size_t(n)], nullptr, surface.get(), &to);
        }
        benchmark::ClobberMemory();
    }
}

void BM_MenuFrame(benchmark::State& state) {
    BenchGame game;
    game.Form().DXDraw.MouseMove(130, 310); // over "Start": one button hovered
    for (auto _ : state)
        game.Tick();
}

// Eight copies of two seconds of noise at the output's rate, longer than any of the game's
// sounds, each `loudness` of full scale, looped so that they stay busy.
void MixEightCopies(benchmark::State& state, double loudness) {
    auto samples = std::make_shared<SoundSamples>(88200);
    std::uint32_t seed = 1;
    for (std::int16_t& sample : *samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = std::int16_t(double(std::int16_t(seed >> 16)) * loudness);
    }
    std::vector<std::unique_ptr<PlayCopy>> copies;
    for (int n = 0; n < 8; ++n) {
        auto copy = std::make_unique<PlayCopy>();
        copy->Samples = samples;
        copy->Position = std::size_t(n) * 5000;
        copy->Looped = true; // busy for ever
        copy->Busy = true;
        copies.push_back(std::move(copy));
    }
    Mixer mixer;
    std::vector<std::int16_t> period(1024);
    for (auto _ : state) {
        mixer.Mix(copies, period);
        benchmark::DoNotOptimize(period.data());
    }
}

// Quiet enough that the sum stays below the limiter's threshold: unity gain throughout.
void BM_Mix8Copies(benchmark::State& state) {
    MixEightCopies(state, 1.0 / 16);
}

// Each copy at full scale: the limiter works on every sample.
void BM_Mix8LoudCopies(benchmark::State& state) {
    MixEightCopies(state, 1.0);
}

void BM_ContactTest40(benchmark::State& state) {
    BenchGame game;
    game.FillBattle();
    TSpriteEngine& engine = game.Form().DXSpriteEngine.Engine;
    std::int32_t contacts = 0;
    for (auto _ : state) {
        for (int i = 0; i < engine.Count(); ++i)
            contacts += engine.Items(i).CheckContacts();
    }
    if (contacts != 0) state.SkipWithError("sprites touched");
}

// Four hard pilots (the most work a level does) looking at the fullest battle and deciding.
void BM_FourPilots(benchmark::State& state) {
    BenchGame game;
    game.FillBattle();
    TGameForm& form = game.Form();
    PilotCommands pilots(form.Ships, form.DXSpriteEngine.Engine);
    pilots.Seat({PilotLevel::Hard, PilotLevel::Hard, PilotLevel::Hard, PilotLevel::Hard}, 1);
    int actions = 0;
    for (auto _ : state) {
        const TickCommand command = pilots.Sample();
        for (const ShipCommand& player : command.Players)
            actions += player.Actions != 0;
    }
    if (actions == 0) state.SkipWithError("the pilots did nothing");
}

// The fullest battle as a match of four hard pilots: everything a saved battle holds.
void FillRuledBattle(BenchGame& game) {
    BattleRules rules;
    rules.RoundsToWin = 3;
    rules.RoundSeconds = BattleRules::kDefaultRoundSeconds;
    rules.Seats = {PilotLevel::Hard, PilotLevel::Hard, PilotLevel::Hard, PilotLevel::Hard};
    game.Form().Rules = rules;
    game.FillBattle();
}

void BM_SaveRestoreBattle(benchmark::State& state) {
    BenchGame game;
    FillRuledBattle(game);
    TGameForm& form = game.Form();
    BattleState saved;
    for (auto _ : state) {
        form.SaveBattle(saved);
        form.RestoreBattle(saved);
    }
    if (form.DXSpriteEngine.Engine.Count() != 40 || !form.Ruled())
        state.SkipWithError("not the fullest ruled battle");
}

// The fullest battle as bytes for a watcher and back, restored into the same form; the bytes'
// size is a counter of its own.
void BM_EncodeDecodeBattle(benchmark::State& state) {
    BenchGame game;
    FillRuledBattle(game);
    TGameForm& form = game.Form();
    BattleState saved;
    form.SaveBattle(saved);
    // The bench made its missiles without a ship to fire them: each gets a player, as fired.
    for (std::size_t n = 0; n < saved.Sprites.size(); ++n)
        if (saved.Sprites[n].Kind == SpriteKind::Gun)
            saved.Sprites[n].Owner = std::uint8_t(1 + n % kPlayerCount);
    const net::PictureLookup pictures = net::PicturesOf(form.DXImageList);
    std::size_t size = 0;
    bool taken = true;
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = net::EncodeBattleState(saved, form.Rules);
        const net::DecodedBattle decoded = net::DecodeBattleState(bytes, pictures);
        taken = taken && decoded.Battle.has_value();
        size = bytes.size();
        benchmark::DoNotOptimize(decoded);
    }
    state.counters["bytes"] = double(size);
    if (!taken || saved.Sprites.size() != 40 || !saved.Ruled || !saved.Ruled->Referee)
        state.SkipWithError("not the fullest ruled battle, or refused");
}

// What a rollback of 8 ticks costs: the battle put back, then 8 ticks run again in which the
// pilots fly, the missiles move and hit.
void BM_RerunEightTicks(benchmark::State& state) {
    BenchGame game;
    FillRuledBattle(game);
    TGameForm& form = game.Form();
    BattleState saved;
    form.SaveBattle(saved);
    const TickCommand agreed;
    std::size_t cues = 0;
    for (auto _ : state) {
        form.RestoreBattle(saved);
        for (int tick = 0; tick < 8; ++tick)
            cues += form.RerunBattleTick(agreed).size();
    }
    if (form.FrameCount != saved.FrameCount + 8) state.SkipWithError("not 8 ticks");
    benchmark::DoNotOptimize(cues);
}

// The present path on its own: upload the finished frame, then the renderer's copy and show.
void BM_PresentUpload(benchmark::State& state) {
    SurfacePtr frame(MakeRgb565Surface(800, 600));
    SurfacePtr output(MakeRgb565Surface(800, 600));
    RendererPtr renderer(SDL_CreateSoftwareRenderer(output.get()));
    TexturePtr texture(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB565,
                                         SDL_TEXTUREACCESS_STREAMING, 800, 600));
    for (auto _ : state)
        SDL_UpdateTexture(texture.get(), nullptr, frame->pixels, frame->pitch);
}

void BM_Present(benchmark::State& state) {
    SurfacePtr frame(MakeRgb565Surface(800, 600));
    SurfacePtr output(MakeRgb565Surface(800, 600));
    FramePresenter presenter;
    if (!presenter.AttachToSurface(*output, 800, 600)) state.SkipWithError(SDL_GetError());
    for (auto _ : state) {
        presenter.Compose(*frame);
        presenter.Show();
    }
}

// The 1:1 present on the software path, against SDL's own blit of the same frame into the same
// window memory: a 16-bit window (a copy) and an 800x600 window on a 24-bit screen (a colour
// conversion). The window update after it is the same whole field on both sides.
template <Uint32 Format> void BM_OneToOnePresent(benchmark::State& state) {
    PlainBattleFrame battle;
    battle.Draw();
    SurfacePtr output(
        SDL_CreateRGBSurfaceWithFormat(0, 800, 600, SDL_BITSPERPIXEL(Format), Format));
    FramePresenter presenter;
    if (!presenter.AttachToSurface(*output, 800, 600)) state.SkipWithError(SDL_GetError());
    for (auto _ : state) {
        presenter.Compose(battle.Surface());
        benchmark::ClobberMemory();
    }
}

template <Uint32 Format> void BM_OneToOneBlit(benchmark::State& state) {
    PlainBattleFrame battle;
    battle.Draw();
    SurfacePtr output(
        SDL_CreateRGBSurfaceWithFormat(0, 800, 600, SDL_BITSPERPIXEL(Format), Format));
    for (auto _ : state) {
        SDL_BlitSurface(&battle.Surface(), nullptr, output.get(), nullptr);
        benchmark::ClobberMemory();
    }
}

// The scaled present on the software path at 1920x1080: a battle frame enlarged sharply (whole
// number nearest neighbour, then the seams mixed) into a 32-bit XRGB8888 surface standing in
// for the window's memory. Only the compose step is timed: the window update that follows
// (SDL_UpdateWindowSurfaceRects, about 1 ms a frame on these machines) needs a screen, and
// sends the same field or less than the floor's whole-window update.
constexpr int kWideWidth = 1920;
constexpr int kWideHeight = 1080;

SurfacePtr WideOutput() {
    return SurfacePtr(
        SDL_CreateRGBSurfaceWithFormat(0, kWideWidth, kWideHeight, 32, SDL_PIXELFORMAT_XRGB8888));
}

void BM_ScaledPresent(benchmark::State& state) {
    PlainBattleFrame battle;
    battle.Draw();
    SurfacePtr output = WideOutput();
    FramePresenter presenter;
    if (!presenter.AttachToSurface(*output, 800, 600)) state.SkipWithError(SDL_GetError());
    presenter.Compose(battle.Surface()); // places the field and draws the black around it
    if (presenter.Placement() != FramePlacement{240, 0, 1440, 1080})
        state.SkipWithError("not placed as 1440x1080 in the middle");
    for (auto _ : state) {
        presenter.Compose(battle.Surface());
        benchmark::ClobberMemory();
    }
}

// Its floor: the plain table-driven nearest-neighbour enlargement into the same surface.
void BM_ScaledPresentFloor(benchmark::State& state) {
    PlainBattleFrame battle;
    battle.Draw();
    SurfacePtr output = WideOutput();
    const PlainNearestScale scale(800, 600, 1440, 1080);
    for (auto _ : state) {
        scale.Scale(battle.Surface(), *output, 240, 0);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_BattleFrame)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_BattleFloor)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameDraw)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainBlitLoop)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_MenuFrame)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_Mix8Copies)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_Mix8LoudCopies)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_FourPilots)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveRestoreBattle)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_EncodeDecodeBattle)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_RerunEightTicks)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_ContactTest40)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_PresentUpload)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_Present)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_OneToOnePresent<SDL_PIXELFORMAT_RGB565>)
    ->Name("BM_OneToOnePresent16")
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OneToOneBlit<SDL_PIXELFORMAT_RGB565>)
    ->Name("BM_OneToOneBlit16")
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OneToOnePresent<SDL_PIXELFORMAT_XRGB8888>)
    ->Name("BM_OneToOnePresent32")
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OneToOneBlit<SDL_PIXELFORMAT_XRGB8888>)
    ->Name("BM_OneToOneBlit32")
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ScaledPresent)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScaledPresentFloor)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    // Repetitions of different benchmarks take turns, so that a burst of load from elsewhere
    // on the machine does not land on one side of a ratio only. A later flag can undo it.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool met = reporter.PrintRatios();
    benchmark::Shutdown();
    return met ? 0 : 1;
}
