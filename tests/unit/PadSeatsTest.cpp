// Which pad sits in which seat as pads come and go, and the headless pads built on it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/PadSeats.h"
#include "platform/headless/HeadlessPads.h"

namespace {

// One pad plugged in (with the seat it should get, -1 for none) or pulled out of its seat.
struct SeatEvent {
    bool connect;
    std::string pad; // connect: the pad's identity
    int seat;        // connect: expected seat; disconnect: the seat it leaves
};

struct SeatCase {
    const char* name;
    std::vector<SeatEvent> events;
};

class PadSeatsTest : public ::testing::TestWithParam<SeatCase> {};

TEST_P(PadSeatsTest, SeatsEachPadAsItComes) {
    PadSeats seats;
    int step = 0;
    for (const SeatEvent& event : GetParam().events) {
        ++step;
        if (event.connect) {
            const std::optional<int> seat = seats.Connect(event.pad);
            EXPECT_EQ(seat.value_or(-1), event.seat) << "step " << step << ": " << event.pad;
            if (seat) {
                EXPECT_TRUE(seats.Occupied(*seat));
            }
        } else {
            seats.Disconnect(event.seat);
            EXPECT_FALSE(seats.Occupied(event.seat)) << "step " << step;
        }
    }
}

SeatEvent In(std::string pad, int seat) {
    return {true, std::move(pad), seat};
}
SeatEvent Out(int seat) {
    return {false, "", seat};
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, PadSeatsTest,
    ::testing::Values(
        SeatCase{"InTheOrderTheyCome", {In("p", 0), In("q", 1), In("r", 2), In("s", 3)}},
        SeatCase{"FifthPadFindsNoSeat",
                 {In("p", 0), In("q", 1), In("r", 2), In("s", 3), In("t", -1)}},
        SeatCase{"ReplugGetsItsSeatBack", {In("p", 0), In("q", 1), In("r", 2), Out(1), In("q", 1)}},
        // A newcomer does not take the seat kept for a pad that is away while another is free.
        SeatCase{"NewcomerLeavesReservedSeat",
                 {In("p", 0), In("q", 1), Out(0), In("r", 2), In("p", 0)}},
        SeatCase{"ReplugAfterOthersCame",
                 {In("p", 0), Out(0), In("q", 1), In("r", 2), In("s", 3), In("p", 0)}},
        // With every seat once used, a newcomer takes the seat of the pad that is away.
        SeatCase{"FullTableNewcomerTakesEmptySeat",
                 {In("p", 0), In("q", 1), In("r", 2), In("s", 3), Out(2), In("t", 2), In("r", -1)}},
        // Two pads alike (the same model, no serial): each comes back to one of their seats.
        SeatCase{"TwinsShareTheirSeats",
                 {In("p", 0), In("p", 1), Out(0), Out(1), In("q", 2), In("p", 0), In("p", 1)}},
        SeatCase{"SeatsOutOfRangeAreIgnored", {Out(-1), Out(4), In("p", 0)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeadlessPadsTest, EachPadReadsInItsSeat) {
    HeadlessPads pads;
    pads.Connect(3); // first in: seat 0
    pads.Connect(1); // seat 1
    pads.SetButton(3, PadButton::A, true);
    pads.SetAxis(1, PadAxis::LeftX, -20000);
    PadSeatStates seats;
    pads.Read(seats);
    EXPECT_TRUE(seats[0].Connected);
    EXPECT_TRUE(seats[0].Down(PadButton::A));
    EXPECT_EQ(seats[0].Axis(PadAxis::LeftX), 0);
    EXPECT_TRUE(seats[1].Connected);
    EXPECT_FALSE(seats[1].Down(PadButton::A));
    EXPECT_EQ(seats[1].Axis(PadAxis::LeftX), -20000);
    EXPECT_FALSE(seats[2].Connected);
    EXPECT_FALSE(seats[3].Connected);
}

TEST(HeadlessPadsTest, UnpluggedPadLosesItsStateAndKeepsItsSeat) {
    HeadlessPads pads;
    pads.Connect(1);
    pads.Connect(2);
    pads.SetButton(2, PadButton::Start, true);
    pads.Disconnect(2);
    pads.SetButton(2, PadButton::A, true); // pressed while out: nothing to press
    PadSeatStates seats;
    pads.Read(seats);
    EXPECT_FALSE(seats[1].Connected);
    EXPECT_EQ(seats[1], PadState{});
    pads.Connect(3);
    EXPECT_EQ(pads.SeatOf(3), 2);
    pads.Connect(2);
    EXPECT_EQ(pads.SeatOf(2), 1);
    pads.Read(seats);
    EXPECT_TRUE(seats[1].Connected);
    EXPECT_FALSE(seats[1].Down(PadButton::Start)) << "a pad comes back with nothing held";
    EXPECT_FALSE(seats[1].Down(PadButton::A));
}

TEST(HeadlessPadsTest, PadNumbersOutsideTheRangeDoNothing) {
    HeadlessPads pads;
    for (int pad : {0, -1, HeadlessPads::kMaxPads + 1}) {
        pads.Connect(pad);
        pads.SetButton(pad, PadButton::A, true);
        EXPECT_FALSE(pads.Connected(pad));
        EXPECT_FALSE(pads.SeatOf(pad));
    }
    PadSeatStates seats;
    pads.Read(seats);
    for (const PadState& seat : seats)
        EXPECT_FALSE(seat.Connected);
}

} // namespace
