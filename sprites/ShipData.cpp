/*
 * Defines the global roster and writes four players' names and key codes into whichever roster it
 * is given.
 */
#include "sprites/ShipData.h"

#include "platform/VirtualKeys.h"

ShipRoster ShipData;

TShipKeys PackKeys(std::uint8_t fire, std::uint8_t speedUp, std::uint8_t slowDown,
                   std::uint8_t turnLeft, std::uint8_t turnRight) {
    // Filled by position, so the order must match the fields of TShipKeys; all five share one
    // type, and a swap would still compile.
    return TShipKeys{fire, speedUp, slowDown, turnLeft, turnRight};
}

void FillRoster(ShipRoster& roster) {
    roster[0].PlayerName = "Player1";
    roster[1].PlayerName = "Player2";
    roster[2].PlayerName = "Player3";
    roster[3].PlayerName = "Player4";
    // Shift, W S A D / H, I K J L / keypad 0, arrows / keypad +, keypad 8 5 4 6
    roster[0].KeyCodes = PackKeys(kVkShift, kVkW, kVkS, kVkA, kVkD);
    roster[1].KeyCodes = PackKeys(kVkH, kVkI, kVkK, kVkJ, kVkL);
    roster[2].KeyCodes = PackKeys(kVkNumpad0, kVkUp, kVkDown, kVkLeft, kVkRight);
    roster[3].KeyCodes = PackKeys(kVkAdd, kVkNumpad8, kVkNumpad5, kVkNumpad4, kVkNumpad6);
}
