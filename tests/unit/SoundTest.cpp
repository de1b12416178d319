// The sound device and the sound catalogue on the game form: cues, play copies, the mix.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "ScopedAudioDriver.h"
#include "assets/EmbeddedAssets.h"
#include "platform/AudioConvert.h"
#include "platform/PeakLimiter.h"
#include "platform/sdl/SdlAudioDevice.h"

namespace {

// Plays cues through the game form against an output that gives samples only when a test pulls
// them, so a mix can be compared sample by sample with the recording converted to the output's
// format. The fixture opens that output as the form loads and logs the cue names told. Tests that
// compare exactly need quiet cues and a limiter that has recovered, so those that play loud sounds
// pull a further second first. The rest run with no output, convert recordings without a device,
// or play on SDL's dummy driver in real time.
constexpr int kThreshold = PeakLimiter::kThreshold;

// Works in int because -32768 has magnitude 32768, one more than a 16-bit sample can hold. No
// samples gives 0.
int Peak(const SoundSamples& samples) {
    int peak = 0;
    for (std::int16_t sample : samples)
        peak = std::max(peak, std::abs(int(sample)));
    return peak;
}

class SoundTest : public GameFixture {
  protected:
    void SetUp() override {
        // Set before CreateForm, because the form opens the output while it loads.
        host.Audio.Present = true;
        CreateForm();
        form->DXWaveList.OnPlay = [this](const std::string& name) { cued.push_back(name); };
    }
    TWaveCollectionItem& Entry(const char* name) { return form->DXWaveList.Find(name); }
    // What the master copy of a sound should hold: its recording in the output's format.
    SoundSamples Expected(const char* name) {
        // The format is read from the output as it is now, so the output must be open.
        return ConvertForOutput(Entry(name).Wave, host.Audio.Spec());
    }
    // The next `count` samples the output plays.
    SoundSamples Pull(std::size_t count) {
        // `count` is in samples, not bytes or frames: 100 samples ask for 200 bytes.
        const std::vector<std::uint8_t> bytes = host.Audio.Pull(int(count * sizeof(std::int16_t)));
        SoundSamples samples(count);
        // Needs the output to return no more bytes than were asked for, as `samples` has room for
        // just those. Fewer would leave zeros at the end.
        std::memcpy(samples.data(), bytes.data(), bytes.size());
        return samples;
    }
    // Counts the copies still sounding by adding each busy flag as 0 or 1. A sound not yet played
    // has no copies and gives 0.
    int BusyCopies(const char* name) {
        int busy = 0;
        for (int i = 0; i < Entry(name).PlayCopyCount(); ++i)
            busy += Entry(name).PlayCopyBusy(i);
        return busy;
    }

    std::vector<std::string> cued;
};

TEST_F(SoundTest, OutputOpensWhenTheFormLoadsWithTheFiveSounds) {
    EXPECT_TRUE(form->DXSound.Initialized());
    ASSERT_TRUE(host.Audio.IsOpen());
    EXPECT_EQ(host.Audio.Spec().format, AUDIO_S16SYS);
    // Lengths in frames at 11025 Hz: the shot's 2151 last about 0.2 s, the high-score tune's 41926
    // about 3.8 s.
    const std::pair<const char*, std::size_t> sounds[] = {{"GunShot", 2151},
                                                          {"AsteroidBoom", 7748},
                                                          {"ShipBoom", 11360},
                                                          {"LevelDone", 17855},
                                                          {"HighScore", 41926}};
    ASSERT_EQ(form->DXWaveList.Count(), 5);
    for (const auto& [name, frames] : sounds) {
        const TWaveCollectionItem& entry = Entry(name);
        EXPECT_EQ(entry.Name, name);
        EXPECT_EQ(entry.Wave.Format().format, AUDIO_U8) << name;
        EXPECT_EQ(entry.Wave.Format().channels, 1) << name;
        EXPECT_EQ(entry.Wave.Format().freq, 11025) << name;
        EXPECT_EQ(entry.Wave.FrameCount(), frames) << name;
        // Bytes() is the whole file as embedded, header included, and not only the samples.
        EXPECT_EQ(entry.Wave.Bytes().size(),
                  assets::FindEmbedded(std::string(name) + ".wav").size());
        EXPECT_FALSE(entry.Looped);
        // Zero does not limit the copies: a later test has four shots sounding at once with this
        // setting.
        EXPECT_EQ(entry.MaxPlayingCount, 0);
        EXPECT_EQ(entry.PlayCopyCount(), 0) << "no play before the first cue";
    }
}

TEST_F(SoundTest, CueNameIgnoresLetterCase) {
    form->PlayCue("gunshot", false);
    form->PlayCue("GUNSHOT", false);
    EXPECT_EQ(&form->DXWaveList.Find("gUnShOt"), &Entry("GunShot"));
    EXPECT_EQ(BusyCopies("GunShot"), 2);
    // The name told is the catalogue's spelling, not the one the caller used.
    EXPECT_EQ(cued, (std::vector<std::string>{"GunShot", "GunShot"}));
}

TEST_F(SoundTest, UnknownNameRaisesWaveNotFound) {
    for (const char* name : {"Gunshots", "", "Missle"}) {
        try {
            form->PlayCue(name, false);
            ADD_FAILURE() << "'" << name << "' was played";
        } catch (const std::runtime_error& error) {
            // The message quotes the name as it was asked for.
            EXPECT_EQ(std::string(error.what()), "Wave '" + std::string(name) + "' not found");
        }
    }
    // The lookup raises before OnPlay is called, so a refused cue is not told.
    EXPECT_TRUE(cued.empty());
}

TEST_F(SoundTest, MixOfOneCueIsItsRecordingInTheOutputFormat) {
    const SoundSamples expected = Expected("GunShot");
    // 11025 Hz to 44100 Hz: four output samples for every recorded one.
    EXPECT_NEAR(double(expected.size()), 4.0 * 2151, 16);
    form->PlayCue("GunShot", false);
    // The 500 samples past the end show that silence follows the recording.
    const SoundSamples mixed = Pull(expected.size() + 500);
    // Equal from the very first sample, so the limiter may neither scale a quiet cue nor delay it.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), mixed.begin()));
    EXPECT_TRUE(std::all_of(mixed.begin() + std::ptrdiff_t(expected.size()), mixed.end(),
                            [](std::int16_t s) { return s == 0; }));
    EXPECT_EQ(BusyCopies("GunShot"), 0);
    // The shot's recorded peak of 57 steps out of 128 carries over to 16 bits.
    const auto [low, high] = std::minmax_element(mixed.begin(), mixed.end());
    // 57 * 256 is 14592; the margin of 1024 allows for what resampling does to the peak.
    EXPECT_NEAR(std::max(-int(*low), int(*high)), 57 * 256, 4 * 256);
}

TEST_F(SoundTest, ALoneCueBelowTheThresholdIsItsRecordingSampleForSample) {
    // Each alone, with time between them for the gain to recover from the one before. The
    // asteroid hit and the high-score tune reach full scale or nearly, so those are brought
    // down a little.
    const std::pair<const char*, bool> cues[] = {{"GunShot", true},
                                                 {"AsteroidBoom", false},
                                                 {"ShipBoom", true},
                                                 {"HighScore", false},
                                                 {"LevelDone", true}};
    for (const auto& [name, untouched] : cues) {
        const SoundSamples expected = Expected(name);
        // Checks the table itself: a cue is marked untouched exactly when its converted peak is
        // within the threshold.
        EXPECT_EQ(Peak(expected) <= kThreshold, untouched)
            << name << " peaks at " << Peak(expected);
        form->PlayCue(name, false);
        // Pulls past the end by the limiter's look-ahead, by when the copy must have finished.
        const SoundSamples mixed = Pull(expected.size() + PeakLimiter::kLookAhead);
        EXPECT_EQ(BusyCopies(name), 0) << name;
        if (untouched) {
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), mixed.begin())) << name;
        } else {
            EXPECT_LE(Peak(mixed), kThreshold) << name;
            // A lower bound as well, so that a limiter that turns the sound down far too much
            // fails too.
            EXPECT_GT(Peak(mixed), kThreshold * 95 / 100) << name;
        }
        // One second at 44100 Hz mono, for the gain to recover before the next cue is compared.
        Pull(44100);
    }
}

TEST_F(SoundTest, LoudCuesTogetherStayBelowFullScale) {
    const std::vector<std::vector<const char*>> overlaps = {
        {"GunShot", "GunShot", "GunShot", "GunShot"},
        {"AsteroidBoom", "ShipBoom"},
        {"ShipBoom", "AsteroidBoom", "ShipBoom", "GunShot", "HighScore"}};
    for (const auto& names : overlaps) {
        // The cues start together, so the longest recording decides when the whole overlap has
        // ended.
        std::size_t longest = 0;
        for (const char* name : names) {
            form->PlayCue(name, false);
            longest = std::max(longest, Expected(name).size());
        }
        const SoundSamples mixed = Pull(longest + PeakLimiter::kLookAhead);
        for (const char* name : names)
            EXPECT_EQ(BusyCopies(name), 0) << name << " still sounds";
        // A sample at either end of the 16-bit range would mean the sum was clipped instead of
        // brought down.
        EXPECT_EQ(std::count_if(mixed.begin(), mixed.end(),
                                [](std::int16_t s) { return s == 32767 || s == -32768; }),
                  0);
        EXPECT_LE(Peak(mixed), kThreshold);
        EXPECT_GT(Peak(mixed), kThreshold * 95 / 100) << "loud, just below full scale";
        Pull(44100);
    }
    // A second later the gain is back to one: a lone shot as recorded.
    form->PlayCue("GunShot", false);
    const SoundSamples one = Expected("GunShot");
    EXPECT_EQ(Pull(one.size()), one);
}

TEST_F(SoundTest, FourShotsInOneFrameOverlapAndAFifthLaterReusesTheFirstCopy) {
    for (int i = 0; i < 4; ++i)
        form->PlayCue("GunShot", false);
    // Each cue found the earlier copies still busy, so each added one of its own.
    ASSERT_EQ(Entry("GunShot").PlayCopyCount(), 4);
    EXPECT_EQ(BusyCopies("GunShot"), 4);
    Pull(Expected("GunShot").size() + PeakLimiter::kLookAhead);
    EXPECT_EQ(BusyCopies("GunShot"), 0);

    form->PlayCue("GunShot", false);
    // With idle copies at hand no fifth is made; the search takes the first idle one, copy 0.
    EXPECT_EQ(Entry("GunShot").PlayCopyCount(), 4);
    EXPECT_TRUE(Entry("GunShot").PlayCopyBusy(0));
    EXPECT_EQ(BusyCopies("GunShot"), 1);
}

TEST_F(SoundTest, WaitingOnTheHeadlessOutputReturnsAtOnce) {
    // Nothing mixes unless the test pulls, so waiting for the end would never end.
    form->PlayCue("ShipBoom", true);
    // Still busy, so the call came back without waiting for the sound to end.
    EXPECT_EQ(BusyCopies("ShipBoom"), 1);
}

TEST_F(SoundTest, LostSoundMemoryIsPreparedAgainAndPlaysAsBefore) {
    form->PlayCue("GunShot", false);
    form->PlayCue("GunShot", false);
    // Takes both copies part of the way in, so Restore has playing sounds to stop.
    Pull(100);
    form->DXSound.Restore();
    EXPECT_EQ(Entry("GunShot").PlayCopyCount(), 2) << "copies are kept";
    EXPECT_EQ(BusyCopies("GunShot"), 0) << "and fall silent";
    const SoundSamples quiet = Pull(100);
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](std::int16_t s) { return s == 0; }));
    form->PlayCue("GunShot", false);
    const SoundSamples expected = Expected("GunShot");
    // Matches from the first sample, so the copy starts at the beginning and not 100 samples in,
    // where it was when the memory was lost.
    EXPECT_EQ(Pull(expected.size()), expected);
}

TEST_F(SoundTest, ReopenedOutputStartsAfreshAndPlays) {
    form->PlayCue("ShipBoom", false);
    form->DXSound.Reopen();
    ASSERT_TRUE(form->DXSound.Initialized());
    // Unlike Restore, which keeps the copies, reopening drops them; the next cue makes a new one.
    EXPECT_EQ(Entry("ShipBoom").PlayCopyCount(), 0);
    form->PlayCue("ShipBoom", false);
    const SoundSamples expected = Expected("ShipBoom");
    // An exact comparison works here because ShipBoom alone peaks below the threshold.
    EXPECT_EQ(Pull(expected.size()), expected);
}

TEST_F(SoundTest, ClosingTheOutputReleasesEveryCopyAndSilencesLaterCues) {
    form->PlayCue("GunShot", false);
    form->PlayCue("AsteroidBoom", false);
    form->DXSound.Finalize();
    EXPECT_FALSE(host.Audio.IsOpen());
    EXPECT_EQ(Entry("GunShot").PlayCopyCount(), 0);
    EXPECT_EQ(Entry("AsteroidBoom").PlayCopyCount(), 0);
    // Asks to wait for the end, which must not hang when there is nothing to play on.
    form->PlayCue("GunShot", true);
    EXPECT_EQ(Entry("GunShot").PlayCopyCount(), 0);
    // Two cues before the output closed and one after it.
    EXPECT_EQ(cued.size(), 3u) << "cues are still told";
}

// Leaves host.Audio.Present alone, unlike SoundTest; the first check in the test confirms that no
// output opened.
class SilentSoundTest : public GameFixture {};

TEST_F(SilentSoundTest, WithoutAnOutputTheGameRunsAndCuesReportNothing) {
    std::vector<std::string> cued;
    StartGame();
    form->DXWaveList.OnPlay = [&](const std::string& name) { cued.push_back(name); };
    EXPECT_FALSE(form->DXSound.Initialized());
    for (const char* name : {"GunShot", "AsteroidBoom", "ShipBoom"}) {
        EXPECT_NO_THROW(form->PlayCue(name, false));
        EXPECT_NO_THROW(form->PlayCue(name, true));
        EXPECT_EQ(form->DXWaveList.Find(name).PlayCopyCount(), 0);
    }
    // Three names, each played without and with waiting.
    EXPECT_EQ(cued.size(), 6u);
    // The name is looked up whether or not there is an output, so a wrong one still raises.
    EXPECT_THROW(form->PlayCue("Nothing", false), std::runtime_error);
    EXPECT_TRUE(Tick());
    EXPECT_TRUE(host.Errors.Messages.empty());
}

// Loads the recording straight from the embedded files, for the tests that have no form.
TWave GunShot() {
    TWave wave;
    wave.LoadFromBytes(assets::FindEmbedded("GunShot.wav"));
    return wave;
}

TEST(SoundConversion, AtTheRecordingsRateSamplesOnlyWidenTo16Bits) {
    const TWave wave = GunShot();
    SDL_AudioSpec output{};
    // The recording's own rate, so nothing is resampled and the sample counts must agree exactly.
    output.freq = 11025;
    output.format = AUDIO_S16SYS;
    output.channels = 1;
    const SoundSamples samples = ConvertForOutput(wave, output);
    ASSERT_EQ(samples.size(), wave.Samples().size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // 8-bit samples are unsigned with silence at 128: 128 becomes 0, 0 becomes -32768 and 255
        // becomes 32512. The result may differ by less than one 8-bit step, 256.
        const int widened = (int(wave.Samples()[i]) - 128) * 256;
        ASSERT_LT(std::abs(samples[i] - widened), 256) << "sample " << i;
    }
}

TEST(SoundConversion, AMonoRecordingSoundsTheSameOnBothChannels) {
    const TWave wave = GunShot();
    SDL_AudioSpec output{};
    output.freq = 22050;
    output.format = AUDIO_S16SYS;
    output.channels = 2;
    const SoundSamples samples = ConvertForOutput(wave, output);
    ASSERT_EQ(samples.size() % 2, 0u);
    // Twice the rate and two channels: 2151 frames become about 8604 samples.
    EXPECT_NEAR(double(samples.size()), 2.0 * 2 * 2151, 16);
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2)
        ASSERT_EQ(samples[i], samples[i + 1]);
}

TEST(SoundConversion, BytesThatAreNoRecordingAreRefused) {
    // One letter off the RIFF tag that opens a WAV file.
    const std::uint8_t junk[] = {'R', 'I', 'F', 'X', 0, 0, 0, 0};
    TWave wave;
    EXPECT_THROW(wave.LoadFromBytes(junk), std::runtime_error);
    // A load that fails leaves the wave empty, not half filled.
    EXPECT_TRUE(wave.Empty());
}

// SDL's dummy driver calls back from a thread of its own, in real time, like a sound card.
class DummyAudioDriver {
  public:
    DummyAudioDriver() = default;
    // The body runs before `driver_` is destroyed, so SDL's audio is shut down while the driver
    // choice still holds.
    ~DummyAudioDriver() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
    // A copy would shut SDL's audio down a second time.
    DummyAudioDriver(const DummyAudioDriver&) = delete;
    DummyAudioDriver& operator=(const DummyAudioDriver&) = delete;

  private:
    ScopedAudioDriver driver_{"dummy"};
};

TEST(RunningSoundDevice, WaitingReturnsOnceThePlayHasEnded) {
    // Declared first so that it is destroyed last, after the wave list, the sound and the device
    // that use SDL's audio.
    const DummyAudioDriver driver;
    SdlAudioDevice device;
    TDXSound sound(device);
    TDXWaveList waves(sound);
    TWaveCollectionItem& shot = waves.Add();
    shot.Name = "GunShot";
    shot.Wave = GunShot();
    sound.Initialize();
    if (!sound.Initialized()) GTEST_SKIP() << "no dummy audio driver: " << SDL_GetError();
    // SDL's own thread plays the sound here, so waiting does come to an end.
    shot.Play(true);
    ASSERT_EQ(shot.PlayCopyCount(), 1);
    EXPECT_FALSE(shot.PlayCopyBusy(0));
    shot.Play(false);
    // Comes while the play before it still sounds, as a shot lasts about 0.2 s, so it needs a
    // second copy.
    shot.Play(false);
    EXPECT_EQ(shot.PlayCopyCount(), 2) << "the ended copy is used again, one more for the overlap";
}

} // namespace
