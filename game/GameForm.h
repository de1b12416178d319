#pragma once
// The game's one form: its components, the frame tick and the three screens.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "assets/Bitm.h"
#include "game/BattleRules.h"
#include "game/BattleState.h"
#include "game/Button.h"
#include "game/CommandSource.h"
#include "game/GameScreen.h"
#include "game/KeyboardCommands.h"
#include "game/MenuButtons.h"
#include "game/PadCommands.h"
#include "game/PadControls.h"
#include "game/RuledBattle.h"
#include "game/SessionLink.h"
#include "platform/DXDraw.h"
#include "platform/DXForm.h"
#include "platform/DXImageList.h"
#include "platform/DXInput.h"
#include "platform/DXTimer.h"
#include "platform/DXWaveList.h"
#include "platform/RandomSource.h"
#include "platform/SpriteEngine.h"
#include "sprites/SpriteHost.h"
#include "sprites/TickCommand.h"

class TShipSprite;

class TGameForm : public TDXForm, public SpriteHost, private RoundField {
  public:
    // Loads the form (components and their stored contents), then runs FormCreate.
    explicit TGameForm(Host& host);
    ~TGameForm() override;

    // Components, in the form's declared order.
    TDXDraw DXDraw;
    TDXTimer DXTimer;
    TDXImageList DXImageList;
    TDXSpriteEngine DXSpriteEngine;
    TDXInput DXInput;
    TDXSound DXSound;
    TBitm MouseImage;
    TDXWaveList DXWaveList;

    TGameScreen CurrentScreen = gsMainMenu;
    TGameScreen NextScreen = gsMainMenu;
    std::int32_t FrameCount = 0;
    // An Escape still held from the screen that asked for the menu must not close it:
    // the menu acts on Escape only once it has seen the key up.
    bool MenuEscapeArmed = false;

    // Pointer state, in surface pixels.
    TPoint MousePos{0, 0};
    TPoint MouseUpPos{0, 0};
    bool MouseIsDown = false;

    // The battle's ships in player order; an entry is cleared when its ship is freed.
    std::array<TShipSprite*, 4> Ships{};

    // The players' input at the last sample, as the screens and ships act on it; and what this
    // machine's own sources gave at that sample. See CommandSource.h for how a sample is made.
    TickCommand Command;
    TickCommand LocalCommand;
    // A source whose view is OR-ed into every sample from now on; it must outlive the form or
    // be removed first.
    void AddCommandSource(CommandSource& source);
    void RemoveCommandSource(CommandSource& source);
    // The pads' source, for the players each pad drives.
    PadCommands& Pads() { return pads_; }
    // The network session this form plays in, if any; it must outlive the form or unset this.
    SessionLink* Link = nullptr;
    // Plays in a session (or no longer, with nullptr). The others must not wait for this
    // machine: its ticks run also out of focus, reading no input then.
    void AttachSession(SessionLink* link);

    // The one generator of the run; only the making of moving sprites draws from it.
    RandomSource Random;

    // The rules the next battle is played by; plain rules play the battle as it always was.
    BattleRules Rules;
    // What the rules add to the battle under way (pilots, the match); null without them.
    const RuledBattle* Ruled() const { return ruled_.get(); }

    // False: battle ticks run unseen and unheard, into the same state and the same cues.
    bool ShowsBattle = true;
    // The cues of the last tick run, in order, whether heard or not; none outside battles.
    const std::vector<std::string>& TickCues() const { return tickCues_; }

    // The battle under way as a value, and put back from one saved in this same battle.
    void SaveBattle(BattleState& state) const;
    void RestoreBattle(const BattleState& state);
    // Runs a battle tick again from the command every machine agreed for it (before the
    // pilots took their seats): no session, no drawing, no sound. Returns the tick's cues.
    std::vector<std::string> RerunBattleTick(const TickCommand& agreed);
    // The cues the battle tick under way has made so far.
    const std::vector<std::string>& CuesOfTick() const { return cues_; }
    // A cue of a tick already shown, made only when the tick ran again on corrected commands:
    // heard now, late, where the battle is heard.
    void HearLateCue(const std::string& name);
    // A whole battle tick on a command already agreed, shown with the next frame: for a replay
    // that has more than one tick to run in a frame period.
    void CatchUpBattleTick(const TickCommand& agreed);
    // Called in every battle tick once its state is final, with the agreed command it ran and
    // the cues it made.
    std::function<void(const TickCommand& agreed, const std::vector<std::string>& cues)>
        OnBattleTick;

    void FormCreate();
    void DXDrawInitialize();
    void DXDrawFinalize();
    void DXTimerTimer(std::int32_t lagCount);
    void ChangeScreen(TGameScreen newScreen);
    void LeaveScreen();

    void DXDrawMouseMove(int x, int y);
    void DXDrawMouseDown(TMouseButton button, int x, int y);
    void DXDrawMouseUp(TMouseButton button, int x, int y);
    void MakeButton(const std::string& caption, std::int32_t left, std::int32_t top,
                    std::int32_t width, std::int32_t height, TDXBtn& button);
    void MakeButton(const MenuButtonEntry& entry, TDXBtn& button);
    bool DrawButton(const TDXBtn& button);

    void EnterMenu();
    void MenuFrame();
    void LeaveMenu();
    void EnterSettings();
    void SettingsFrame();
    void LeaveSettings();
    void EnterBattle();
    void BattleFrame();
    void LeaveBattle();
    // The ships of a battle or a round, in player order: one for each seat not left empty.
    void MakeShips(const PilotSeats& seats);

    // Starts the sound of that name (any letter case). With `wait` it returns only once that
    // play has finished, where the output plays on its own. Throws "Wave '<name>' not found".
    void PlayCue(const std::string& name, bool wait);

    // What the sprites reach through their host.
    const TPictureCollectionItem& FindPicture(const std::string& name) override;
    void Cue(const std::string& name) override;
    void ShowLabel(const ShipLabel& label) override;
    RandomSource& RandomGenerator() override { return Random; }
    ShipCommand PlayerCommand(int playerNumber) const override;
    void ShipGone(const TShipSprite& ship) override;
    void MissileHit(const TShipSprite& ship, const TGunSprite& missile) override;

    TDXDraw& FormDisplay() override { return DXDraw; }

  protected:
    void CloseSound() override { DXSound.Finalize(); }
    bool ReopenSound() override {
        DXSound.Reopen();
        return DXSound.Initialized();
    }
    TDXTimer& FormTimer() override { return DXTimer; }
    const TDXTimer& FormTimer() const override { return DXTimer; }

  private:
    // The battle tick's steps after the commands are agreed, and what shows and sounds of it.
    void StepBattle(const TickCommand& agreed);
    void AdvanceBattle();
    void DrawBattle();
    void SoundTick();
    // What the referee reaches.
    const std::array<TShipSprite*, kPlayerCount>& PlayerShips() const override { return Ships; }
    const TSpriteEngine& Sprites() const override { return DXSpriteEngine.Engine; }
    std::uint32_t RandomState() const override { return Random.State(); }
    void NewRound(const PilotSeats& seats) override;
    void ClearField() override;
    void BackToMenu() override { NextScreen = gsMainMenu; }

    enum class SamplePoint { TickStart, BattleFrame };
    void SampleCommand(SamplePoint point);
    void LoadStoredContents();
    void DrawPointer();
    void ApplySessionChange(const SessionScreenChange& change);
    // The battle asked for the menu on a tick not yet confirmed: it waits for the word.
    bool BattleEndHeld() const {
        return CurrentScreen == gsBattle && NextScreen != gsNone && Link && !Link->TicksConfirmed();
    }
    void Present();
    void ShowWaitLine();
    void MovePointerWithPads();
    struct ScreenSteps {
        void (TGameForm::*enter)();
        void (TGameForm::*frame)();
        void (TGameForm::*leave)();
    };
    static const ScreenSteps* StepsOf(TGameScreen screen); // null for gsNone
    void RunFrame(TGameScreen screen);
    void RunEntry(TGameScreen screen);
    void RunLeave(TGameScreen screen);

    KeyboardCommands keyboard_;
    PadCommands pads_;
    PadPointer padPointer_;
    std::vector<CommandSource*> commandSources_;
    // The font carried inside the program, for machines whose fonts give nothing usable.
    std::span<const std::uint8_t> fallbackFont_;
    std::unique_ptr<RuledBattle> ruled_;
    // Of the battle tick under way: the cues still to be heard and the ships' labels to draw.
    std::vector<std::string> cues_;
    std::vector<ShipLabel> labels_;
    std::vector<std::string> tickCues_;
};
