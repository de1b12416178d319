#include "sprites/ShipData.h"

TRoster ShipData;

TShipKeys PackKeys(std::uint8_t fire, std::uint8_t speedUp, std::uint8_t slowDown,
                   std::uint8_t turnLeft, std::uint8_t turnRight) {
    return TShipKeys{fire, speedUp, slowDown, turnLeft, turnRight};
}

void FillRoster(TRoster& roster) {
    roster[0].PlayerName = "Player1";
    roster[1].PlayerName = "Player2";
    roster[2].PlayerName = "Player3";
    roster[3].PlayerName = "Player4";
    // Shift, W S A D / H, I K J L / keypad 0, arrows / keypad +, keypad 8 5 4 6
    roster[0].KeyCodes = PackKeys(16, 87, 83, 65, 68);
    roster[1].KeyCodes = PackKeys(72, 73, 75, 74, 76);
    roster[2].KeyCodes = PackKeys(96, 38, 40, 37, 39);
    roster[3].KeyCodes = PackKeys(107, 104, 101, 100, 102);
}
