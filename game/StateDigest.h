#pragma once
// A 64-bit digest of the whole game state after a tick: the screens, the form's fields, the
// canvas settings, the players' commands, every sprite's fields in the engine's order, a match's
// rules and score when one is played, the random generator and the drawing surface's pixels.
// Two runs that agree on every digest played the same; the first tick whose digests differ is
// where they parted. Not a cryptographic hash.

#include <cstdint>

class TGameForm;

std::uint64_t StateDigest(const TGameForm& form);

// The same without what belongs to one machine only: the pointer (its place, its button and
// where it was released), the pixels and the canvas's pen, brush and font, which show the
// pointer and this machine's menu line, and this machine's own command before the session
// agreed it. What machines playing one session must agree on.
std::uint64_t SharedStateDigest(const TGameForm& form);
