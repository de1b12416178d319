#pragma once
// A ship's label on the battle's canvas: the name centred above it in the canvas's font, the
// health bar below it, green for what is left over red for what is gone.

#include "sprites/ShipLabel.h"

class TCanvas;

void DrawShipLabel(TCanvas& canvas, const ShipLabel& label);
