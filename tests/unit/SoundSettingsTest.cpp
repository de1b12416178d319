// Sound settings on the game: the volume reaches the mixer, balance lowers the hit and the
// explosion on the catalogue, and a default file touches nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "assets/EmbeddedAssets.h"
#include "platform/Wave.h"
#include "settings/ApplySettings.h"

namespace {

class SoundSettingsTest : public GameFixture {};

std::int32_t GainOf(TGameForm& form, const char* cue) {
    return form.DXWaveList.Find(cue).Gain;
}

TEST_F(SoundSettingsTest, DefaultsLeaveTheSoundAsItIs) {
    CreateForm();
    settings::SetSound(settings::Settings{}, form->DXSound, form->DXWaveList);
    EXPECT_EQ(form->DXSound.Volume(), 100);
    for (int n = 0; n < form->DXWaveList.Count(); ++n)
        EXPECT_EQ(form->DXWaveList.Item(n).Gain, kUnityGain) << form->DXWaveList.Item(n).Name;
}

TEST_F(SoundSettingsTest, VolumeAndBalanceReachTheDeviceAndTheCatalogue) {
    CreateForm();
    settings::Settings chosen;
    chosen.volume = 40;
    chosen.balance = true;
    settings::SetSound(chosen, form->DXSound, form->DXWaveList);
    EXPECT_EQ(form->DXSound.Volume(), 40);
    EXPECT_EQ(GainOf(*form, "GunShot"), kUnityGain);
    EXPECT_LT(GainOf(*form, "AsteroidBoom"), kUnityGain / 2);
    EXPECT_LT(GainOf(*form, "ShipBoom"), kUnityGain);
}

// RMS in dBFS of an 8-bit recording scaled by `gain`.
double RmsDb(const char* file, double gain) {
    TWave wave;
    wave.LoadFromBytes(assets::FindEmbedded(file));
    double sum = 0;
    for (const std::uint8_t sample : wave.Samples()) {
        const double value = (double(sample) - 128.0) / 128.0 * gain;
        sum += value * value;
    }
    return 10 * std::log10(sum / double(wave.Samples().size()));
}

TEST(SoundBalanceTest, BalancedHitsSitCloseAboveTheShotsInsteadOfDrowningThem) {
    const double shot = RmsDb("GunShot.wav", 1);
    // As made, a hit is far louder than a shot.
    EXPECT_GT(RmsDb("AsteroidBoom.wav", 1) - shot, 15);
    for (const settings::CueGain& cue : settings::kBalancedGains) {
        SCOPED_TRACE(cue.cue);
        const double balanced =
            RmsDb((std::string(cue.cue) + ".wav").c_str(), double(cue.gain) / kUnityGain);
        EXPECT_LT(balanced - shot, 11);
        EXPECT_GT(balanced - shot, 6); // still the loudest thing in a battle
    }
}

} // namespace
