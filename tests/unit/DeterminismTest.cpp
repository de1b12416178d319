// A long recorded four-player battle played twice must give the same state, tick by tick,
// and the same shots; its log must not drift from the one recorded: a change to how the game
// plays shows up here as a new fingerprint. When two runs part, the test names the first
// tick whose state digests differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

#include "Fnv1a.h"
#include "ReplayCommands.h"
#include "replay/ReplayRunner.h"
#include "replay/ReplayScript.h"

namespace {

namespace fs = std::filesystem;

// FNV-1a 64 of the state log of tests/data/fourplayer.replay without its digests (which also
// cover the pixels, and so the machine's fonts). When the game's rules change on purpose, the
// test prints the new value to put here.
constexpr std::uint64_t kStateLogHash = 0x0da0e0528b848ff3ull;

constexpr std::string_view kDigestField = R"(,"digest":")";

struct Played {
    std::string log;                                        // without the digests
    std::vector<std::uint64_t> digests;                     // one a tick
    std::vector<std::pair<std::string, std::string>> shots; // file name, bytes
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Splits a state log into its lines without the digest field, and the digests.
Played Split(const std::string& log) {
    Played played;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(kDigestField);
        std::uint64_t digest = 0;
        const char* hex = line.data() + at + kDigestField.size();
        const bool read =
            at != std::string::npos && std::from_chars(hex, hex + 16, digest, 16).ptr == hex + 16;
        EXPECT_TRUE(read) << "no digest in: " << line.substr(0, 200);
        if (!read) continue;
        played.digests.push_back(digest);
        played.log += line.erase(at, kDigestField.size() + 17) + '\n';
    }
    return played;
}

// The first tick (counted from 1) whose digests differ, or 0 when the runs agree throughout.
std::size_t FirstDifferingTick(const std::vector<std::uint64_t>& a,
                               const std::vector<std::uint64_t>& b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (ia == a.end() && ib == b.end()) return 0;
    return std::size_t(ia - a.begin()) + 1;
}

Played Play(const std::vector<ReplayCommand>& commands, const std::optional<fs::path>& shots) {
    std::ostringstream log;
    ReplayOptions options;
    options.state = &log;
    options.shots = shots;
    {
        ReplayRunner runner(options);
        runner.Run(commands);
        EXPECT_TRUE(runner.Host().Errors.Messages.empty());
    }
    Played played = Split(log.str());
    if (!shots) return played;
    std::vector<fs::path> files(fs::directory_iterator(*shots), fs::directory_iterator{});
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        played.shots.emplace_back(file.filename().string(), ReadFile(file));
    return played;
}

Played PlayRecording(const fs::path& shots) {
    std::ifstream script(fs::path(SPACEBATTLE_SOURCE_DIR) / "tests/data/fourplayer.replay");
    EXPECT_TRUE(script) << "cannot read the recording";
    return Play(ParseReplayScript(script), shots);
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
    EXPECT_GT(first.digests.size(), 3000u);
    EXPECT_NE(first.log.find("\"GunShot\""), std::string::npos);
    EXPECT_NE(first.log.find("\"AsteroidBoom\""), std::string::npos);
    EXPECT_NE(first.log.find("\"ShipBoom\""), std::string::npos);
    ASSERT_EQ(first.shots.size(), 10u);

    EXPECT_EQ(FirstDifferingTick(first.digests, second.digests), 0u)
        << "the two plays part at this tick";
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

struct PartingCase {
    const char* name;
    ReplayCommand extra; // given to the second run only, before `tick`
    std::size_t tick;
};

class DigestPartingTest : public ::testing::TestWithParam<PartingCase> {};

// Two runs of a battle that differ from one tick on are told apart at exactly that tick.
TEST_P(DigestPartingTest, NamesTheFirstTickThatDiffers) {
    using namespace replay;
    const std::size_t tick = GetParam().tick;
    Commands same = IntoBattle(); // two ticks
    same.push_back(Key(true, PlayerKeys(2)[3]));
    same.push_back(Periods(std::int64_t(tick) - 3));
    Commands parted = same;
    parted.push_back(GetParam().extra);
    for (Commands* script : {&same, &parted})
        script->push_back(Periods(20));
    const Played a = Play(same, std::nullopt);
    const Played b = Play(parted, std::nullopt);
    ASSERT_EQ(a.digests.size(), tick + 19);
    EXPECT_EQ(FirstDifferingTick(a.digests, b.digests), tick);
    EXPECT_EQ(FirstDifferingTick(a.digests, a.digests), 0u);
    EXPECT_EQ(FirstDifferingTick(a.digests, {a.digests.begin(), a.digests.end() - 1}),
              a.digests.size())
        << "a run that stops early parts where it stops";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DigestPartingTest,
    ::testing::Values(PartingCase{"PointerMoved", replay::Move(400, 400), 30},
                      PartingCase{"Player1Turns", replay::Key(true, replay::PlayerKeys(1)[3]), 45},
                      PartingCase{"Player4Fires", replay::Key(true, replay::PlayerKeys(4)[0]), 60}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
