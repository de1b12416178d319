#include "game/Pilot.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// Ships come back over the opposite edge once wholly out: the field they live on is the
// surface and a ship's size larger each way.
constexpr double kFieldWidth = 800 + 32;
constexpr double kFieldHeight = 600 + 32;
constexpr double kLaunchDistance = 55;
constexpr double kLaunchBoost = 2.5;
constexpr double kMissileGain = 0.03;
constexpr int kMissileSteps = 140;
constexpr double kSpeedStep = 0.1;
// A missile's box (24x20) touches a ship's (32x32) when their centres are this close.
constexpr double kTouchX = (24 + 32) / 2.0;
constexpr double kTouchY = (20 + 32) / 2.0;
// A careful pilot keeps its own missiles' paths this far from its ship.
constexpr double kOwnShotRoom = 12;
// Turning this many frames in a row, a ship goes round in a small circle.
constexpr int kCircling = 6;
constexpr double kTooClose = 80;
constexpr int kCloseFramesMost = 300;
constexpr int kBreakFrames = 40;

constexpr PilotSkill kSkills[] = {
    // look, jitter, lead, noise, margin, range, near, far, slow, cruise, fast,
    // fine aim, careful
    {1, 0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0.0, 0.0, 0.0, false, false}, // human: never flown
    {18, 12, 0.0, 14.0, 16.0, 420.0, 60, 160, 3.0, 4.0, 6.0, false, false},
    {10, 8, 0.5, 8.0, 6.0, 480.0, 120, 260, 2.0, 4.0, 7.0, false, false},
    {1, 1, 1.0, 0.0, 4.0, 560.0, 150, 300, 4.0, 6.0, 8.0, true, true},
};

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// The shortest way across a wrapping field.
double Across(double d, double period) {
    d = std::fmod(d, period);
    if (d > period / 2) d -= period;
    if (d < -period / 2) d += period;
    return d;
}

// The game's headings: 0 moves down the screen, 90 left, growing as the ship turns right.
double DirectionX(double angle) {
    return -std::sin(Radians(angle));
}
double DirectionY(double angle) {
    return std::cos(Radians(angle));
}
double HeadingTo(double dx, double dy) {
    const double degrees = std::atan2(-dx, dy) * 180 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}
// From `from` to `to`, -180..180: positive is a turn to the right.
double Turn(double from, double to) {
    return Across(to - from, 360);
}

// How near a missile fired this frame along `angle` at the ship's `speed` would come to
// touching the target within its life: the pixels its box would stay apart from the ship's,
// at the closest step; 0 or less is a hit. The target moves once more before the missile
// first does.
double ShotMargin(const ShipView& me, double angle, double shipSpeed, double tx, double ty,
                  double vx, double vy, int* touchStep = nullptr, int steps = kMissileSteps) {
    const double dx = DirectionX(angle), dy = DirectionY(angle);
    const double mx = me.X + dx * kLaunchDistance, my = me.Y + dy * kLaunchDistance;
    double speed = shipSpeed + kLaunchBoost, travelled = 0;
    double best = 1e9;
    for (int step = 1; step <= steps; ++step) {
        travelled += speed;
        speed += kMissileGain;
        const double rx = Across(tx + vx * (step + 1) - (mx + dx * travelled), kFieldWidth);
        const double ry = Across(ty + vy * (step + 1) - (my + dy * travelled), kFieldHeight);
        const double margin = std::max(std::abs(rx) - kTouchX, std::abs(ry) - kTouchY);
        if (margin <= 0 && touchStep && *touchStep > step) *touchStep = step;
        best = std::min(best, margin);
    }
    return best;
}

// Whether that missile, come round the wrapping field, would meet its own ship, flying on
// straight, or circling where it is.
// Only the steps before it reaches its target count.
bool ShotHitsItself(const ShipView& me, double angle, double shipSpeed, bool circling, int steps) {
    const double vx = DirectionX(angle) * shipSpeed, vy = DirectionY(angle) * shipSpeed;
    if (circling)
        return ShotMargin(me, angle, shipSpeed, me.X, me.Y, 0, 0, nullptr, steps) < kOwnShotRoom;
    return ShotMargin(me, angle, shipSpeed, me.X - vx, me.Y - vy, vx, vy, nullptr, steps) <
           kOwnShotRoom;
}

} // namespace

PilotSkill SkillOf(PilotLevel level) {
    return kSkills[std::size_t(level) & 3u];
}

Pilot::Pilot(int playerNumber, PilotLevel level, std::uint32_t seed)
    : player_(playerNumber), level_(level), skill_(SkillOf(level)) {
    random_.SetState(seed);
}

Pilot::State Pilot::Save() const {
    return {player_,    level_,    random_.State(), untilLook_,   target_,       seen_,
            sinceSeen_, aimError_, turning_,        closeFrames_, closeHealths_, breakFrames_};
}

Pilot::Pilot(const State& state)
    : player_(state.PlayerNumber), level_(state.Level), skill_(SkillOf(state.Level)),
      untilLook_(state.UntilLook), target_(state.Target), seen_(state.Seen),
      sinceSeen_(state.SinceSeen), aimError_(state.AimError), turning_(state.Turning),
      closeFrames_(state.CloseFrames), closeHealths_(state.CloseHealths),
      breakFrames_(state.BreakFrames) {
    if (player_ < 1 || player_ > kPlayerCount || !IsPilot(level_))
        throw std::invalid_argument("a pilot of no seat or of no level");
    if (target_ < 0 || target_ > kPlayerCount || target_ == player_)
        throw std::invalid_argument("a pilot aiming at no player");
    random_.SetState(state.Random);
}

void Pilot::Look(const BattleView& view) {
    const ShipView& me = view.Ships[std::size_t(player_ - 1)];
    target_ = 0;
    double nearest = 1e9;
    for (int n = 1; n <= kPlayerCount; ++n) {
        const ShipView& other = view.Ships[std::size_t(n - 1)];
        if (n == player_ || !other.Flying) continue;
        const double d =
            std::hypot(Across(other.X - me.X, kFieldWidth), Across(other.Y - me.Y, kFieldHeight));
        if (d < nearest) {
            nearest = d;
            target_ = n;
        }
    }
    if (target_) seen_ = view.Ships[std::size_t(target_ - 1)];
    sinceSeen_ = 0;
    untilLook_ = skill_.LookEvery + random_.Next(skill_.LookJitter + 1);
    aimError_ = (random_.Next(2001) - 1000) / 1000.0 * skill_.AimNoise;
}

ShipCommand Pilot::Fly(const BattleView& view) {
    ShipCommand command;
    const ShipView& me = view.Ships[std::size_t(player_ - 1)];
    if (!me.Flying) return command;
    ++sinceSeen_;
    if (--untilLook_ <= 0 || target_ == 0) Look(view);
    if (target_ == 0) return command;

    // Where the target is believed to be now, and how it moves.
    const double lead = skill_.Lead;
    const double vx = DirectionX(seen_.Angle) * seen_.Speed * lead;
    const double vy = DirectionY(seen_.Angle) * seen_.Speed * lead;
    const double tx = seen_.X + vx * sinceSeen_, ty = seen_.Y + vy * sinceSeen_;
    const double rx = Across(tx - me.X, kFieldWidth), ry = Across(ty - me.Y, kFieldHeight);
    const double distance = std::hypot(rx, ry);

    // Where a missile would meet it: a few rounds of time of flight.
    const double launch = std::max(me.Speed, 0.0) + kLaunchBoost;
    double flight = 0;
    for (int round = 0; round < 3; ++round) {
        const double ax = rx + vx * flight, ay = ry + vy * flight;
        const double way = std::max(std::hypot(ax, ay) - kLaunchDistance, 0.0);
        flight = way / (launch + kMissileGain * flight / 2);
    }
    double heading = HeadingTo(rx + vx * flight, ry + vy * flight) + aimError_;
    double speed = distance < skill_.NearDistance  ? skill_.SlowSpeed
                   : distance > skill_.FarDistance ? skill_.FastSpeed
                                                   : skill_.CruiseSpeed;
    // Too close to shoot (missiles leave well ahead of the ship), two ships can circle each
    // other for ever without a hit: then straight on for a while.
    const int healths = me.Health + view.Ships[std::size_t(target_ - 1)].Health;
    closeFrames_ = distance < kTooClose && healths == closeHealths_ ? closeFrames_ + 1 : 0;
    closeHealths_ = healths;
    if (closeFrames_ > kCloseFramesMost) breakFrames_ = kBreakFrames;
    const bool breaking = breakFrames_ > 0;
    if (breaking) {
        --breakFrames_;
        heading = me.Angle;
        speed = skill_.FastSpeed;
    }

    double turn = Turn(me.Angle, heading);
    const double tx0 = me.X + rx, ty0 = me.Y + ry;
    const double firedSpeed = me.Speed + (me.Speed < speed ? kSpeedStep : -kSpeedStep);
    if (skill_.FineAim && !breaking && std::abs(turn) <= 20) {
        // Close to the aim: take whichever of the next headings would hit; with none, weave
        // about the aim (headings come in tens), which shifts the line of fire sideways.
        double best = 1e9;
        int bestStep = 0;
        for (int step : {0, -10, 10}) {
            const double margin = ShotMargin(me, me.Angle + step, firedSpeed, tx0, ty0, vx, vy);
            if (margin < best - 0.5) {
                best = margin;
                bestStep = step;
            }
        }
        if (best < skill_.FireMargin)
            turn = bestStep;
        else if (std::abs(turn) > 1)
            turn = turn > 0 ? std::max(turn, 6.0) : std::min(turn, -6.0);
    }
    if (turn > 5) command.Set(saTurnRight);
    if (turn < -5) command.Set(saTurnLeft);
    turning_ = command.Has(saTurnRight) || command.Has(saTurnLeft) ? turning_ + 1 : 0;
    if (me.Speed < speed - kSpeedStep / 2) command.Set(saSpeedUp);
    if (me.Speed > speed + kSpeedStep / 2) command.Set(saSlowDown);
    // The ship turns and changes speed before it fires, in the same frame.
    const int firedAngle =
        me.Angle + (command.Has(saTurnRight) ? 10 : 0) - (command.Has(saTurnLeft) ? 10 : 0);
    const double shipSpeed = me.Speed + (command.Has(saSpeedUp) ? kSpeedStep : 0) -
                             (command.Has(saSlowDown) ? kSpeedStep : 0);
    int touch = kMissileSteps;
    if (me.Loaded && distance < skill_.Range &&
        ShotMargin(me, firedAngle, shipSpeed, tx0, ty0, vx, vy, &touch) < skill_.FireMargin &&
        (!skill_.Careful ||
         !ShotHitsItself(me, firedAngle, shipSpeed, turning_ >= kCircling, touch)))
        command.Set(saFire);
    return command;
}
