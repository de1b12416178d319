#include "game/GameForm.h"

#include <algorithm>

#include "game/RuledBattle.h"
#include "sprites/ShipData.h"
#include "sprites/ShipSprite.h"

TGameForm::TGameForm(Host& host)
    : TDXForm(host), DXDraw(host.Display), DXTimer(host.Time), DXImageList(DXDraw),
      DXSpriteEngine(DXDraw), DXInput(host.Keyboard), DXSound(host.Audio), DXWaveList(DXSound),
      keyboard_(DXInput, ShipData), pads_(host.Pads) {
    // The form's stored settings.
    DXDraw.Display = DisplaySettings{800, 600, 16, true, false, false};
    DXDraw.OnInitialize = [this] { DXDrawInitialize(); };
    DXDraw.OnFinalize = [this] { DXDrawFinalize(); };
    DXDraw.OnMouseMove = [this](int x, int y) { DXDrawMouseMove(x, y); };
    DXDraw.OnMouseDown = [this](TMouseButton b, int x, int y) { DXDrawMouseDown(b, x, y); };
    DXDraw.OnMouseUp = [this](TMouseButton b, int x, int y) { DXDrawMouseUp(b, x, y); };
    DXTimer.SetEnabled(false);
    DXTimer.Interval = 1;
    DXTimer.ActiveOnly = true;
    DXTimer.OnTimer = [this](std::int32_t lagCount) { DXTimerTimer(lagCount); };
    DXInput.ActiveOnly = true;
    commandSources_.push_back(&keyboard_);
    commandSources_.push_back(&pads_);
    LoadStoredContents();
    FormCreate();
}

TGameForm::~TGameForm() {
    if (Link) Link->FormGone();
    Link = nullptr;
    // The window goes first, so the finalise event still finds every component.
    DXDraw.Finalize();
    // Ships tell the form when they go: they go while it is still whole.
    DXSpriteEngine.Engine.RemoveAll();
}

void TGameForm::FormCreate() {
    DXDraw.ShowCursor = false;
    MouseImage.Bitmap().SetTransparentColor(clTeal);
    MouseImage.Bitmap().SetTransparent(true);
    // The client area, and through it the display control and its surface.
    DXDraw.Height = 600;
    DXDraw.Width = 800;
    FillRoster(ShipData);
}

void TGameForm::DXDrawInitialize() {
    DXDraw.Surface().Canvas().SetFallbackFont(fallbackFont_);
    DXTimer.SetEnabled(true);
    CurrentScreen = gsMainMenu;
}

void TGameForm::DXDrawFinalize() {
    DXTimer.SetEnabled(false);
}

void TGameForm::DXTimerTimer(std::int32_t /*lagCount*/) {
    if (!DXDraw.CanDraw()) return;
    bool sessionStarts = false;
    if (Link) {
        const SessionTick tick = Link->PlanTick(CurrentScreen);
        if (tick.change) ApplySessionChange(*tick.change);
        sessionStarts = tick.change && tick.change->screen == gsBattle;
        // A battle that ended on a guess ends once the guess is confirmed; a correction may
        // have taken the end away.
        if (CurrentScreen == gsBattle && NextScreen != gsNone && !tick.change) {
            if (BattleEndHeld()) return ShowWaitLine();
            ChangeScreen(NextScreen);
            NextScreen = gsNone;
            if (ShowsBattle) Present();
            return;
        }
        // Waiting for another machine: nothing runs and the last frame stays, with a word on
        // whom it waits for once the wait is worth telling.
        if (!tick.run) {
            ShowWaitLine();
            return;
        }
    }
    tickCues_.clear();
    SampleCommand(SamplePoint::TickStart);
    if (ApplicationActive()) MovePointerWithPads();
    const bool unseen = CurrentScreen == gsBattle && !ShowsBattle;
    RunFrame(CurrentScreen);
    // Every machine enters the session's battle: a screen asked for here in the same tick
    // gives way to it.
    if (sessionStarts) NextScreen = gsBattle;
    if (NextScreen != gsNone && !BattleEndHeld()) {
        ChangeScreen(NextScreen);
        NextScreen = gsNone;
    }
    if (unseen) return;
    Present();
}

void TGameForm::Present() {
    DrawPointer();
    DXDraw.Surface().Canvas().Release();
    DXDraw.Flip();
}

void TGameForm::ApplySessionChange(const SessionScreenChange& change) {
    if (change.screen == gsBattle) {
        // Entered where a click on Start would enter it: at the end of this tick.
        Rules = change.rules;
        Random.SetState(change.randomState);
        NextScreen = gsBattle;
    } else {
        // The session's word wins over a screen the battle asked for.
        NextScreen = gsNone;
        if (CurrentScreen != change.screen) ChangeScreen(change.screen);
    }
}

void TGameForm::ShowWaitLine() {
    const std::string line = Link->WaitLine();
    if (line.empty()) return;
    // In the battle's own colours (green on black); the spaces wipe a longer line's tail.
    TCanvas& canvas = DXDraw.Surface().Canvas();
    canvas.TextOut(100, 570, line + "        ");
    canvas.Release();
    DXDraw.Flip();
}

void TGameForm::ChangeScreen(TGameScreen newScreen) {
    LeaveScreen();
    CurrentScreen = newScreen;
    DXTimer.SetEnabled(true);
    RunEntry(newScreen);
}

void TGameForm::LeaveScreen() {
    DXTimer.SetEnabled(false);
    RunLeave(CurrentScreen);
    CurrentScreen = gsNone;
    MouseUpPos = TPoint{-1, -1};
}

// What each screen does on entry, every frame and on leaving: the one place screens are named.
const TGameForm::ScreenSteps* TGameForm::StepsOf(TGameScreen screen) {
    static constexpr ScreenSteps kMenu{&TGameForm::EnterMenu, &TGameForm::MenuFrame,
                                       &TGameForm::LeaveMenu};
    static constexpr ScreenSteps kBattle{&TGameForm::EnterBattle, &TGameForm::BattleFrame,
                                         &TGameForm::LeaveBattle};
    static constexpr ScreenSteps kSettings{&TGameForm::EnterSettings, &TGameForm::SettingsFrame,
                                           &TGameForm::LeaveSettings};
    switch (screen) {
    case gsMainMenu:
        return &kMenu;
    case gsBattle:
        return &kBattle;
    case gsSettings:
        return &kSettings;
    case gsNone:
        break;
    }
    return nullptr;
}

void TGameForm::RunFrame(TGameScreen screen) {
    if (const ScreenSteps* steps = StepsOf(screen)) (this->*steps->frame)();
}

void TGameForm::RunEntry(TGameScreen screen) {
    if (const ScreenSteps* steps = StepsOf(screen)) (this->*steps->enter)();
}

void TGameForm::RunLeave(TGameScreen screen) {
    if (const ScreenSteps* steps = StepsOf(screen)) (this->*steps->leave)();
}

void TGameForm::AttachSession(SessionLink* link) {
    Link = link;
    DXTimer.ActiveOnly = link == nullptr;
}

void TGameForm::AddCommandSource(CommandSource& source) {
    commandSources_.push_back(&source);
}

void TGameForm::RemoveCommandSource(CommandSource& source) {
    std::erase(commandSources_, &source);
}

void TGameForm::SampleCommand(SamplePoint point) {
    TickCommand local;
    for (CommandSource* source : commandSources_)
        local.Add(source->Sample());
    // Out of focus only in a session: this machine's players have their keys up.
    if (!ApplicationActive()) local = TickCommand{};
    LocalCommand = local;
    Command = point == SamplePoint::BattleFrame && Link ? Link->AgreeCommands(local) : local;
}

const TPictureCollectionItem& TGameForm::FindPicture(const std::string& name) {
    return DXImageList.Find(name);
}

void TGameForm::PlayCue(const std::string& name, bool wait) {
    DXWaveList.Find(name).Play(wait);
}

void TGameForm::HearLateCue(const std::string& name) {
    if (ShowsBattle && CurrentScreen == gsBattle) PlayCue(name, false);
}

void TGameForm::Cue(const std::string& name) {
    cues_.push_back(name);
}

void TGameForm::ShowLabel(const ShipLabel& label) {
    labels_.push_back(label);
}

ShipCommand TGameForm::PlayerCommand(int playerNumber) const {
    if (playerNumber < 1 || playerNumber > kPlayerCount) return {};
    return Command.Players[std::size_t(playerNumber - 1)];
}

void TGameForm::MissileHit(const TShipSprite& ship, const TGunSprite& missile) {
    if (ruled_) ruled_->MissileHit(ship, missile);
}

void TGameForm::ShipGone(const TShipSprite& ship) {
    for (TShipSprite*& entry : Ships)
        if (entry == &ship) entry = nullptr;
}
