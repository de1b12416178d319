#pragma once
// A game form taken into a battle, with the sprites at hand and the cues recorded.

#include <string>
#include <vector>

#include "GameFixture.h"
#include "sprites/GunSprite.h"
#include "sprites/ShipSprite.h"

class BattleFixture : public GameFixture {
  protected:
    // From program start through the main menu's "Start": the four ships exist, none has moved.
    void StartBattle() {
        StartGame();
        form->DXWaveList.OnPlay = [this](const std::string& name) { Cues.push_back(name); };
        Tick(); // the first tick enters the main menu
        ClickStart();
    }
    void ClickStart() {
        ClickButton("Start");
        Tick(); // the menu frame asks for the battle; the change enters it
        ASSERT_EQ(form->CurrentScreen, gsBattle);
    }

    TSpriteEngine& Engine() { return form->DXSpriteEngine.Engine; }
    TShipSprite& Ship(int player) { return *form->Ships[std::size_t(player - 1)]; }

    template <class T> std::vector<T*> All() {
        std::vector<T*> found;
        for (int i = 0; i < Engine().Count(); ++i)
            if (auto* sprite = dynamic_cast<T*>(&Engine().Items(i))) found.push_back(sprite);
        return found;
    }
    bool Alive(const TSprite* sprite) {
        for (int i = 0; i < Engine().Count(); ++i)
            if (&Engine().Items(i) == sprite) return true;
        return false;
    }

    // Every ship stands still, each in a corner of its own, far from the others.
    void ParkShips() {
        const double corners[4][2] = {{100, 100}, {600, 100}, {100, 450}, {600, 450}};
        for (int n = 1; n <= 4; ++n)
            Park(Ship(n), corners[n - 1][0], corners[n - 1][1]);
    }
    static void Park(TMovingSprite& sprite, double x, double y) {
        sprite.X = x;
        sprite.Y = y;
        sprite.Speed = 0;
    }
    // A missile made between frames, standing still on top of `ship`; its "GunShot" is heard
    // with the next tick.
    TGunSprite& MissileOn(const TShipSprite& ship) {
        TGunSprite& missile = Engine().Create<TGunSprite>(*form);
        missile.SetAngle(0);
        Park(missile, ship.X + 4, ship.Y + 6);
        return missile;
    }
    // Runs frames until the ships are past their immunity (their 16th step comes next).
    void OutliveImmunity() {
        while (Ship(1).Age < 1500)
            Tick();
    }
    int CountOf(const std::string& cue) const {
        int count = 0;
        for (const std::string& c : Cues)
            count += c == cue;
        return count;
    }

    std::vector<std::string> Cues;
};
