// A long recorded four-player battle played twice must give the same state log and the same
// shots, and its log must not drift from the one recorded: a change to how the game plays
// shows up here as a new fingerprint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

#include "Fnv1a.h"
#include "replay/ReplayRunner.h"
#include "replay/ReplayScript.h"

namespace {

namespace fs = std::filesystem;

// FNV-1a 64 of the state log of tests/data/fourplayer.replay. When the game's rules change on
// purpose, the test prints the new value to put here.
constexpr std::uint64_t kStateLogHash = 0x0da0e0528b848ff3ull;

struct Played {
    std::string log;
    std::vector<std::pair<std::string, std::string>> shots; // file name, bytes
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Played PlayRecording(const fs::path& shots) {
    std::ifstream script(fs::path(SPACEBATTLE_SOURCE_DIR) / "tests/data/fourplayer.replay");
    EXPECT_TRUE(script) << "cannot read the recording";
    const std::vector<ReplayCommand> commands = ParseReplayScript(script);
    std::ostringstream log;
    ReplayOptions options;
    options.state = &log;
    options.shots = shots;
    {
        ReplayRunner runner(options);
        runner.Run(commands);
        EXPECT_TRUE(runner.Host().Errors.Messages.empty());
    }
    Played played{log.str(), {}};
    std::vector<fs::path> files(fs::directory_iterator(shots), fs::directory_iterator{});
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        played.shots.emplace_back(file.filename().string(), ReadFile(file));
    return played;
}

class DeterminismTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("spacebattle-determinism-" + std::to_string(getpid()));
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(DeterminismTest, ALongFourPlayerBattlePlaysTheSameEveryTime) {
    const Played first = PlayRecording(folder / "first");
    const Played second = PlayRecording(folder / "second");

    // The recording is a long battle in which everyone fires, hits and is hit.
    const auto ticks = std::count(first.log.begin(), first.log.end(), '\n');
    EXPECT_GT(ticks, 3000);
    EXPECT_NE(first.log.find("\"GunShot\""), std::string::npos);
    EXPECT_NE(first.log.find("\"AsteroidBoom\""), std::string::npos);
    EXPECT_NE(first.log.find("\"ShipBoom\""), std::string::npos);
    ASSERT_EQ(first.shots.size(), 10u);

    EXPECT_TRUE(first.log == second.log) << "the state logs of two plays differ";
    ASSERT_EQ(second.shots.size(), first.shots.size());
    for (std::size_t i = 0; i < first.shots.size(); ++i) {
        EXPECT_EQ(second.shots[i].first, first.shots[i].first);
        EXPECT_TRUE(second.shots[i].second == first.shots[i].second)
            << first.shots[i].first << " differs between the two plays";
    }

    const std::uint64_t hash = Fnv1a64(first.log);
    char printed[32];
    std::snprintf(printed, sizeof printed, "0x%016llxull", static_cast<unsigned long long>(hash));
    EXPECT_EQ(hash, kStateLogHash)
        << "The state log of tests/data/fourplayer.replay changed. If the game is meant to play "
           "differently now, set kStateLogHash in tests/unit/DeterminismTest.cpp to "
        << printed;
}

} // namespace
