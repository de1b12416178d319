// make_sounds OUTPUT_DIR: synthesises the game's five sounds, checks each against its numbers,
// and only when all pass writes them as 8-bit WAV files. Same bytes on every run.
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "Measure.h"
#include "SoundChecks.h"
#include "Sounds.h"
#include "WaveFile.h"

namespace {

struct Recipe {
    const char* fileName;
    // Must be the same constant that sizes the output of make, since Run rejects any other count.
    std::size_t sampleCount;
    std::vector<double> (*make)();
    sounds::Problems (*check)(sounds::Samples);
};

// Raise the 5 when adding a sound. A list shorter than the array size would leave rows with null
// function pointers, which Run would call.
const std::array<Recipe, 5> kRecipes = {{
    {"GunShot.wav", sounds::kGunShotSamples, sounds::MakeGunShot, sounds::CheckGunShot},
    {"AsteroidBoom.wav", sounds::kAsteroidBoomSamples, sounds::MakeAsteroidBoom,
     sounds::CheckAsteroidBoom},
    {"ShipBoom.wav", sounds::kShipBoomSamples, sounds::MakeShipBoom, sounds::CheckShipBoom},
    {"LevelDone.wav", sounds::kLevelDoneSamples, sounds::MakeLevelDone, sounds::CheckLevelDone},
    {"HighScore.wav", sounds::kHighScoreSamples, sounds::MakeHighScore, sounds::CheckHighScore},
}};

// Works in two passes: the first makes, checks and keeps all recordings in memory, the second
// writes them. A failed check therefore leaves the folder untouched. An exception from WriteFile
// goes up to main, and files written before it stay.
int Run(const std::filesystem::path& outputDir) {
    std::vector<std::vector<std::uint8_t>> recordings;
    bool allPass = true;
    for (const Recipe& recipe : kRecipes) {
        const std::vector<double> levels = recipe.make();
        std::vector<std::uint8_t> samples = sounds::Quantise(levels);
        sounds::Problems problems;
        // A wrong count skips the check, because the checks work out their ranges from the
        // expected length.
        if (samples.size() != recipe.sampleCount)
            problems.push_back("has " + std::to_string(samples.size()) + " samples, want " +
                               std::to_string(recipe.sampleCount));
        else
            problems = recipe.check(samples);
        for (const std::string& problem : problems)
            std::fprintf(stderr, "make_sounds: %s: %s\n", recipe.fileName, problem.c_str());
        allPass = allPass && problems.empty();
        std::printf("%-17s %6zu samples  peak %3d  rms %6.2f\n", recipe.fileName, samples.size(),
                    sounds::PeakIn(samples, 0, samples.size()),
                    sounds::RmsIn(samples, 0, samples.size()));
        // Moved only after the summary line has measured it. Failed recordings are stored too,
        // which keeps the indices in step with kRecipes for the writing pass.
        recordings.push_back(std::move(samples));
    }
    if (!allPass) {
        std::fprintf(stderr, "make_sounds: checks failed, nothing written\n");
        return 1;
    }
    for (std::size_t i = 0; i < kRecipes.size(); ++i)
        sounds::WriteFile(outputDir / kRecipes[i].fileName, sounds::EncodeWave(recordings[i]));
    std::printf("wrote %zu sounds to %s\n", kRecipes.size(), outputDir.string().c_str());
    return 0;
}

} // namespace

// Exits with 0 on success, 1 when a check fails or an exception arrives, and 2 when the argument
// count is wrong or the folder does not exist.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds OUTPUT_DIR\n");
        return 2;
    }
    try {
        // Stands inside the try because building the path and querying the file system can throw
        // as well.
        const std::filesystem::path outputDir = argv[1];
        if (!std::filesystem::is_directory(outputDir)) {
            std::fprintf(stderr, "make_sounds: %s is not a folder\n", argv[1]);
            return 2;
        }
        return Run(outputDir);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_sounds: %s\n", error.what());
        return 1;
    }
}
