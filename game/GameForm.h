#pragma once
// The game's one form: its components, the frame tick and the three screens.

#include <array>
#include <cstdint>
#include <string>

#include "assets/Bitm.h"
#include "game/Button.h"
#include "game/GameScreen.h"
#include "platform/DXDraw.h"
#include "platform/DXForm.h"
#include "platform/DXImageList.h"
#include "platform/DXInput.h"
#include "platform/DXSound.h"
#include "platform/DXTimer.h"
#include "platform/RandomGenerator.h"
#include "platform/SpriteEngine.h"

class TShipSprite;

class TGameForm : public TDXForm {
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

    // The battle's ships in player order; live only while that battle runs.
    std::array<TShipSprite*, 4> Ships{};

    // The one generator of the run; only the making of moving sprites draws from it.
    TRandomGenerator Random;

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

    TDXDraw& FormDisplay() override { return DXDraw; }
    void SoundOutputChanged() override { DXSound.Reopen(); }

protected:
    TDXTimer& FormTimer() override { return DXTimer; }
    const TDXTimer& FormTimer() const override { return DXTimer; }

private:
    void LoadStoredContents();
    void DrawPointer();
    void RunFrame(TGameScreen screen);
    void RunEntry(TGameScreen screen);
    void RunLeave(TGameScreen screen);
};

// The one form; sprites and the sound routine reach the components through it.
extern TGameForm* GameForm;
