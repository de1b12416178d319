/*
 * Collects one CPU time and one set of counters per benchmark name while the benchmarks run, then
 * turns them into ratios and shares of a fixed period. ReportRuns fills both maps, and PrintRatios
 * reads them through Seconds and Counter, so it has to be called after the runs. A benchmark
 * without a stored result comes back as an empty optional, which travels through the arithmetic
 * and drops its line from the table.
 */
#include "RatioReporter.h"

#include <cstdio>

namespace {

// In seconds, like the stored times: about 16.67 ms here and 23.2 ms below, so a limit of 0.01 of
// the audio period is about 232 us.
constexpr double kFramePeriod = 1.0 / 60;
constexpr double kAudioPeriod = 1024.0 / 44100;

struct Line {
    const char* what;
    const char* measured; // the benchmark whose time the line is about
    std::optional<double> value;
    // Changes only the printing; value and limit both stay plain fractions, 0.02 for 2%.
    bool percent;
    std::optional<double> limit; // the target: at most this
};

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // A failed run stores nothing, so its time can't enter a ratio.
        if (run.error_occurred) continue;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // Without repetitions there is no median aggregate, so the lone run stands in for it.
        // Repeated runs and the other aggregates are passed over.
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        if (!median && !single) continue;
        // The adjusted time is per iteration in the run's own unit: 250 at a multiplier of 1e6
        // (microseconds) becomes 0.00025 s. The key leaves out benchmark arguments, so a later run
        // with the same function name replaces the earlier one.
        seconds_[run.run_name.function_name] =
            run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        counters_[run.run_name.function_name] = run.counters;
    }
}

std::optional<double> RatioReporter::Seconds(const std::string& name) const {
    const auto found = seconds_.find(name);
    if (found == seconds_.end()) return std::nullopt;
    return found->second;
}

std::optional<double> RatioReporter::Counter(const std::string& name,
                                             const std::string& counter) const {
    const auto found = counters_.find(name);
    if (found == counters_.end()) return std::nullopt;
    const auto value = found->second.find(counter);
    if (value == found->second.end()) return std::nullopt;
    return double(value->second);
}

bool RatioReporter::PrintRatios() const {
    auto ratio = [this](const char* a, const char* b) -> std::optional<double> {
        const auto x = Seconds(a);
        const auto y = Seconds(b);
        // A zero divisor counts as no figure, which keeps infinity out of the table.
        if (!x || !y || *y <= 0) return std::nullopt;
        return *x / *y;
    };
    auto share = [this](const char* a, double period) -> std::optional<double> {
        const auto x = Seconds(a);
        if (!x) return std::nullopt;
        return *x / period;
    };
    // The measured name must be the benchmark whose time goes into value, since the print loop
    // looks its time up unchecked. Limits such as 20e-6 / kFramePeriod are divided by the same
    // period as their value, so they hold an absolute time: 20 us prints as 0.12%.
    const Line lines[] = {
        {"battle frame / its floor", "BM_BattleFrame", ratio("BM_BattleFrame", "BM_BattleFloor"),
         false, 1.5},
        {"battle frame / 60 Hz period", "BM_BattleFrame", share("BM_BattleFrame", kFramePeriod),
         true, 0.02},
        {"our frame draw / plain blit loop", "BM_FrameDraw",
         ratio("BM_FrameDraw", "BM_PlainBlitLoop"), false, 1.1},
        {"mixing 8 copies / audio period", "BM_Mix8Copies", share("BM_Mix8Copies", kAudioPeriod),
         true, 0.01},
        {"mixing 8 loud copies / audio period", "BM_Mix8LoudCopies",
         share("BM_Mix8LoudCopies", kAudioPeriod), true, 0.01},
        {"menu frame / 60 Hz period", "BM_MenuFrame", share("BM_MenuFrame", kFramePeriod), true,
         std::nullopt},
        {"four pilots deciding / 60 Hz period", "BM_FourPilots",
         share("BM_FourPilots", kFramePeriod), true, 0.01},
        {"contact test, 40 sprites / 60 Hz period", "BM_ContactTest40",
         share("BM_ContactTest40", kFramePeriod), true, std::nullopt},
        {"our present / SDL_UpdateTexture alone", "BM_Present",
         ratio("BM_Present", "BM_PresentUpload"), false, std::nullopt},
        {"1:1 present, 16-bit window / SDL blit", "BM_OneToOnePresent16",
         ratio("BM_OneToOnePresent16", "BM_OneToOneBlit16"), false, 1.1},
        {"1:1 present, 24-bit screen / SDL blit", "BM_OneToOnePresent32",
         ratio("BM_OneToOnePresent32", "BM_OneToOneBlit32"), false, 1.1},
        // Targets: saving plus restoring under 20 us, running 8 ticks again under 1 ms.
        {"save + restore fullest battle / 60 Hz", "BM_SaveRestoreBattle",
         share("BM_SaveRestoreBattle", kFramePeriod), true, 20e-6 / kFramePeriod},
        // A battle sent to a watcher: under 50 us both ways, and in a quarter of the 16 KiB
        // kept as the most for one reliable packet.
        {"encode + decode fullest battle / 60 Hz", "BM_EncodeDecodeBattle",
         share("BM_EncodeDecodeBattle", kFramePeriod), true, 50e-6 / kFramePeriod},
        {"fullest battle's bytes / 16 KiB", "BM_EncodeDecodeBattle",
         [this]() -> std::optional<double> {
             const auto bytes = Counter("BM_EncodeDecodeBattle", "bytes");
             if (!bytes) return std::nullopt;
             // 4096 bytes gives 0.25, which just meets the limit.
             return *bytes / 16384;
         }(),
         true, 0.25},
        {"restore + 8 ticks again / 60 Hz period", "BM_RerunEightTicks",
         share("BM_RerunEightTicks", kFramePeriod), true, 1e-3 / kFramePeriod},
        {"scaled present 1920x1080 / its floor", "BM_ScaledPresent",
         ratio("BM_ScaledPresent", "BM_ScaledPresentFloor"), false, 1.5},
        {"scaled present 1920x1080 / 60 Hz period", "BM_ScaledPresent",
         share("BM_ScaledPresent", kFramePeriod), true, std::nullopt},
    };
    // Skipped lines and lines without a limit leave this true, so a filtered run can succeed with
    // few figures or none.
    bool allMet = true;
    std::printf("\n%-42s %10s %10s %10s\n", "Figure (median CPU time)", "time", "measured",
                "target");
    for (const Line& line : lines) {
        // Also guards the dereference of Seconds below: a value implies a stored time, as
        // ReportRuns fills both maps together.
        if (!line.value) continue;
        const double shown = line.percent ? *line.value * 100 : *line.value;
        const char* unit = line.percent ? "%" : "x";
        std::printf("%-42s %8.1fus %9.2f%s", line.what, *Seconds(line.measured) * 1e6, shown, unit);
        if (line.limit) {
            // Compares unrounded fractions, so 1.504 against 1.5 prints as 1.50x and is still
            // MISSED.
            const bool met = *line.value <= *line.limit;
            allMet = allMet && met;
            std::printf(" %9.2f%s  %s", line.percent ? *line.limit * 100 : *line.limit, unit,
                        met ? "ok" : "MISSED");
        }
        std::printf("\n");
    }
    return allMet;
}
