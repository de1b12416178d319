// The machine's events as SDL delivers them, handed on by the run loop's dispatch: pushed
// through SDL's own queue, with SDL's dummy sound driver standing in for a sound card.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <vector>

#include "GameFixture.h"
#include "ReplayCommands.h"
#include "ScopedAudioDriver.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlEvents.h"
#include "sprites/ShipData.h"

namespace {

// Signed samples make silence a zero byte, which the muted test counts. The callback stays null
// here because Open is given the mixer separately.
SDL_AudioSpec Wanted() {
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    return wanted;
}

// SDL's event queue and dummy sound driver for the length of a test.
class SdlSession {
  public:
    // A failed start is only remembered, so each test must assert Started() before it relies on
    // the queue or the sound driver.
    SdlSession() { started_ = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_AUDIO) == 0; }
    ~SdlSession() { SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_AUDIO); }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    bool Started() const { return started_; }

  private:
    // Declared as a member so that the variable is set before the constructor body starts SDL, and
    // restored only after the destructor body has shut it down.
    ScopedAudioDriver driver_{"dummy"};
    bool started_ = false;
};

// Pushes `event` through SDL's queue and dispatches whatever comes out, as the run loop does.
void Deliver(SDL_Event event, TDXForm& form, SdlDisplay& display, const SdlAudioDevice& audio) {
    // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error. The ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    SDL_Event got;
    while (SDL_PollEvent(&got))
        DispatchSdlEvent(got, form, display, audio);
}

// Two sound outputs are in play: the form plays on the fixture's headless one, while `audio` is
// the SDL output that the dispatch compares device events with. `sdl` is declared first, so SDL
// outlives the display and the audio device.
class SdlEventsTest : public GameFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sdl.Started()) << SDL_GetError();
        SDL_Event stale;
        // Left in the queue, these would be dispatched along with a test's own event, and an added
        // output met while `audio` is closed would reopen the form's sound.
        while (SDL_PollEvent(&stale)) {
        } // the outputs SDL announces at start
        host.Audio.Present = true;
        StartGame();
        Tick();
    }
    void TearDown() override {
        // Most tests never open `audio` and some cases have closed it already, so Close has to
        // accept a device that is not open.
        audio.Close();
        GameFixture::TearDown();
    }
    // The leading :: reaches the free function; without it the name would find this member, which
    // takes one argument.
    void Deliver(const SDL_Event& event) { ::Deliver(event, *form, display, audio); }

    SdlSession sdl;
    SdlDisplay display;
    SdlAudioDevice audio;
};

SDL_Event MouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

TEST_F(SdlEventsTest, PointerEventsReachTheForm) {
    Deliver(MouseMotion(123, 456));
    EXPECT_EQ(form->MousePos, (TPoint{123, 456}));
    // One flag serves the buttons: the right one sets it here and the left one's release clears it
    // below, while the release of X1 between them changes neither the flag nor the outcome.
    Deliver(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 123, 456));
    EXPECT_TRUE(form->MouseIsDown);
    Deliver(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 7, 8)); // no button of ours
    EXPECT_TRUE(form->MouseIsDown);
    Deliver(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 450));
    EXPECT_FALSE(form->MouseIsDown);
    EXPECT_EQ(form->MouseUpPos, (TPoint{120, 450}));
}

TEST_F(SdlEventsTest, APointerFarBeyondAnyScreenIsHeldWithinReach) {
    // Far enough out that the pointer picture's offset would overflow an int.
    Deliver(MouseMotion(INT_MIN, INT_MAX));
    // Each coordinate is clamped on its own to 1 << 20 either way: INT_MIN becomes -1048576 and
    // INT_MAX becomes 1048576.
    EXPECT_EQ(form->MousePos, (TPoint{-(1 << 20), 1 << 20}));
    EXPECT_TRUE(Tick()) << "the pointer is drawn nowhere, and nothing breaks";
}

// `windowEvent` matters only when `type` is SDL_WINDOWEVENT; the quit case leaves it 0.
struct WindowCase {
    const char* name;
    Uint32 type;
    Uint8 windowEvent;
    bool closes;
};

// WithParamInterface adds the parameter to a fixture that is already a gtest Test; TestWithParam
// would bring in a second Test base.
class SdlCloseEventTest : public SdlEventsTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(SdlCloseEventTest, OnlyAQuitOrAClosedWindowClosesTheForm) {
    SDL_Event event{};
    event.type = GetParam().type;
    event.window.event = GetParam().windowEvent;
    Deliver(event);
    EXPECT_EQ(form->Closed(), GetParam().closes);
}

INSTANTIATE_TEST_SUITE_P(
    Events, SdlCloseEventTest,
    ::testing::Values(WindowCase{"Quit", SDL_QUIT, 0, true},
                      WindowCase{"WindowClose", SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, true},
                      WindowCase{"FocusLost", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, false},
                      WindowCase{"Minimized", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, false}),
    [](const auto& info) { return std::string(info.param.name); });

class SdlRendererResetTest : public SdlEventsTest, public ::testing::WithParamInterface<Uint32> {};

TEST_P(SdlRendererResetTest, MarksTheScreenLostOnce) {
    // TakeSurfaceLoss clears the mark as it reports it. Asking first shows that the loss seen
    // later came from the event and not from start-up.
    EXPECT_FALSE(display.TakeSurfaceLoss());
    SDL_Event event{};
    event.type = GetParam();
    Deliver(event);
    EXPECT_TRUE(display.TakeSurfaceLoss());
    EXPECT_FALSE(display.TakeSurfaceLoss());
}

INSTANTIATE_TEST_SUITE_P(Events, SdlRendererResetTest,
                         ::testing::Values(SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET));

// Device ids are known only once the output is open, so the table names a role and the test turns
// it into a number.
enum class Which { Ours, Other };

struct OutputCase {
    const char* name;
    Uint32 type;
    Which which;
    bool capture;
    bool oursOpen; // whether our SDL output is open when the event comes
    bool reopens;
};

class SdlOutputEventTest : public SdlEventsTest,
                           public ::testing::WithParamInterface<OutputCase> {};

// The form's sound device opens afresh exactly when our output went or one came while we had
// none. It is seen to, because the headless output it then finds is absent.
TEST_P(SdlOutputEventTest, ReopensTheSoundOnlyWhenItMatters) {
    const OutputCase& c = GetParam();
    SDL_AudioSpec obtained{};
    ASSERT_TRUE(audio.Open(Wanted(), obtained, [](std::uint8_t*, int) {})) << SDL_GetError();
    // Read before the output may be closed, so that `ours + 100` differs from the id it had in the
    // closed cases as well.
    const SDL_AudioDeviceID ours = audio.Id();
    if (!c.oursOpen) audio.Close();
    ASSERT_TRUE(form->DXSound.Initialized());
    // Must follow the form's own opening. From here a reopening finds no output and leaves
    // Initialized() false, while an ignored event leaves it true.
    host.Audio.Present = false;

    SDL_Event event{};
    event.type = c.type;
    // SDL puts an instance id here for a removal but a device index for an addition, so only the
    // removed cases depend on a match with our id.
    event.adevice.which = c.which == Which::Ours ? ours : ours + 100;
    event.adevice.iscapture = c.capture ? 1 : 0;
    Deliver(event);
    EXPECT_EQ(form->DXSound.Initialized(), !c.reopens);
}

// CaptureRemoved carries our own number and CaptureAdded comes while we have no output, so in both
// the capture flag alone keeps the sound from reopening.
INSTANTIATE_TEST_SUITE_P(
    Events, SdlOutputEventTest,
    ::testing::Values(
        OutputCase{"OursRemoved", SDL_AUDIODEVICEREMOVED, Which::Ours, false, true, true},
        OutputCase{"OtherRemoved", SDL_AUDIODEVICEREMOVED, Which::Other, false, true, false},
        OutputCase{"CaptureRemoved", SDL_AUDIODEVICEREMOVED, Which::Ours, true, true, false},
        OutputCase{"AddedWhileOursPlays", SDL_AUDIODEVICEADDED, Which::Other, false, true, false},
        OutputCase{"AddedWhileWeHaveNone", SDL_AUDIODEVICEADDED, Which::Other, false, false, true},
        OutputCase{"CaptureAdded", SDL_AUDIODEVICEADDED, Which::Other, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SdlAudioDeviceTest, MutedOutputIsSilentButTheSoundsMoveOn) {
    SdlSession sdl;
    ASSERT_TRUE(sdl.Started()) << SDL_GetError();
    SdlAudioDevice audio;
    // Atomic because SDL's audio thread may run the mixer between Open and Lock. For the same
    // reason the count is compared with `before` and not with a fixed number.
    std::atomic<int> mixed = 0;
    SDL_AudioSpec obtained{};
    ASSERT_TRUE(audio.Open(Wanted(), obtained, [&](std::uint8_t* stream, int length) {
        std::fill(stream, stream + length, std::uint8_t(0x40));
        ++mixed;
    })) << SDL_GetError();
    // Filled with 0xFF, which is neither the mixer's 0x40 nor silence, so a period left unwritten
    // would fail the first count.
    std::vector<Uint8> period(256, 0xFF);
    audio.Lock(); // keeps SDL's own audio thread out while the test asks for periods
    audio.FillPeriod(period.data(), int(period.size()));
    const int before = mixed;
    EXPECT_EQ(std::count(period.begin(), period.end(), 0x40), 256);
    audio.SetMuted(true);
    audio.FillPeriod(period.data(), int(period.size()));
    // The mixer still runs once while muted, so sounds keep their place; its 0x40 bytes do not
    // reach the period, which comes out all zero.
    EXPECT_EQ(mixed, before + 1);
    EXPECT_EQ(std::count(period.begin(), period.end(), 0), 256);
    audio.SetMuted(false);
    audio.FillPeriod(period.data(), int(period.size()));
    EXPECT_EQ(std::count(period.begin(), period.end(), 0x40), 256);
    audio.Unlock();
}

// The real sound output on SDL's dummy driver, unplugged in the middle of a battle.
TEST(SdlAudioBattleTest, AnUnpluggedOutputIsReopenedAndTheBattleGoesOn) {
    SdlSession sdl;
    ASSERT_TRUE(sdl.Started()) << SDL_GetError();
    SDL_Event stale;
    while (SDL_PollEvent(&stale)) {
    }
    HeadlessDisplay screen;
    HeadlessKeyboard keyboard;
    // Here the game itself plays on the SDL device, unlike in the fixture above, so the event
    // concerns the output the form is using.
    SdlAudioDevice audio;
    ManualClock clock;
    RecordingErrorBox errors;
    errors.EchoToStderr = false;
    Host host{screen, keyboard, audio, clock, errors};
    HeadlessGame game(host, clock);
    game.Start();
    TGameForm& form = game.Form();
    auto tick = [&] { return game.FramePeriod(); };
    ASSERT_TRUE(form.DXSound.Initialized()) << "the dummy output opens";
    tick();
    game.ClickButton("Start");
    tick();
    ASSERT_EQ(form.CurrentScreen, gsBattle);
    // The key stays down to the end, so both runs of 40 frames fire without further input.
    keyboard.Keys.set(replay::PlayerKeys(1)[0]); // fire
    for (int i = 0; i < 40; ++i)
        tick();
    // The same item is asked before and after the reopening. A count above 0 now is what gives the
    // later 0 its meaning.
    TWaveCollectionItem& shot = form.DXWaveList.Find("GunShot");
    EXPECT_GT(shot.PlayCopyCount(), 0);

    // Only the dispatch needs this display; the game draws to `screen`.
    SdlDisplay display;
    SDL_Event removed{};
    removed.type = SDL_AUDIODEVICEREMOVED;
    removed.adevice.which = audio.Id();
    Deliver(removed, form, display, audio);
    EXPECT_TRUE(form.DXSound.Initialized()) << "opened afresh on the output there is now";
    EXPECT_TRUE(audio.MixesOnItsOwn());
    // No tick has passed since the event, so no new shot can have started and hidden a play left
    // over from the lost output.
    EXPECT_EQ(shot.PlayCopyCount(), 0); // the plays on the lost output are gone

    const std::int32_t frame = form.FrameCount;
    for (int i = 0; i < 40; ++i)
        tick();
    // Exactly one frame a tick: losing the output neither stalled the battle nor restarted its
    // count.
    EXPECT_EQ(form.FrameCount, frame + 40);
    EXPECT_GT(shot.PlayCopyCount(), 0); // shots are played again
    EXPECT_TRUE(errors.Messages.empty());
    game.Finish();
}

} // namespace
