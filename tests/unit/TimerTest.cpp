/*
 * Drives the timer with a hand-moved clock, so each tick depends on exact milliseconds and not on
 * real time. Each test advances the clock and calls Idle, whose result says whether a tick ran.
 * The callback records the lag it is given, so tests can check both the number of ticks and their
 * sizes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/DXTimer.h"
#include "platform/headless/HeadlessHost.h"

namespace {

class TimerTest : public ::testing::Test {
  protected:
    TimerTest() {
        timer.Interval = 5;
        timer.OnTimer = [this](std::int32_t lag) { lags.push_back(lag); };
    }
    ManualClock clock;
    // Declared after the clock it is built on, because members are constructed in declaration
    // order.
    TDXTimer timer{clock};
    std::vector<std::int32_t> lags;
};

TEST_F(TimerTest, TicksOnceAnIntervalHasPassedWithTheWholeIntervalsSince) {
    timer.SetEnabled(true);
    clock.Advance(4);
    EXPECT_FALSE(timer.Idle(true));
    clock.Advance(1);
    EXPECT_TRUE(timer.Idle(true));
    EXPECT_FALSE(timer.Idle(true)) << "no second tick in the same millisecond";
    // 17 ms holds three whole intervals of 5, so one tick reports a lag of 3 instead of three
    // ticks running.
    clock.Advance(17);
    EXPECT_TRUE(timer.Idle(true));
    EXPECT_EQ(lags, (std::vector<std::int32_t>{1, 3}));
}

TEST_F(TimerTest, OffTimerNeverTicks) {
    clock.Advance(100);
    EXPECT_FALSE(timer.Idle(true));
    EXPECT_TRUE(lags.empty());
}

TEST_F(TimerTest, SwitchingOnRestartsTheClockButSettingTheSameStateDoesNot) {
    timer.SetEnabled(true);
    clock.Advance(4);
    timer.SetEnabled(true); // already on: nothing happens
    // 4 + 1 reaches the interval only if the repeated switch-on left the start time alone.
    clock.Advance(1);
    EXPECT_TRUE(timer.Idle(true));
    clock.Advance(10);
    timer.SetEnabled(false);
    timer.SetEnabled(true); // off and on: the clock starts again
    // The 10 ms that passed before the restart no longer count.
    EXPECT_FALSE(timer.Idle(true));
    clock.Advance(5);
    EXPECT_TRUE(timer.Idle(true));
}

TEST_F(TimerTest, SuspendedWhileInactiveAndRestartedOnReturn) {
    timer.SetEnabled(true);
    clock.Advance(50);
    EXPECT_FALSE(timer.Idle(false));
    clock.Advance(50);
    EXPECT_FALSE(timer.Idle(true)) << "coming back restarts the clock";
    clock.Advance(5);
    EXPECT_TRUE(timer.Idle(true));
    EXPECT_EQ(lags, (std::vector<std::int32_t>{1}));
}

TEST_F(TimerTest, NotActiveOnlyKeepsTicking) {
    timer.ActiveOnly = false;
    timer.SetEnabled(true);
    clock.Advance(5);
    EXPECT_TRUE(timer.Idle(false));
}

TEST_F(TimerTest, ClockWrapAroundStillTicks) {
    clock.Now = 0xFFFFFFFEu;
    timer.SetEnabled(true);
    // A 32-bit count wraps to 4 here, yet the unsigned difference from the start is still 6, one
    // whole interval.
    clock.Advance(6);
    EXPECT_TRUE(timer.Idle(true));
    EXPECT_EQ(lags, (std::vector<std::int32_t>{1}));
}

} // namespace
