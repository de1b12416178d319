#pragma once
// Pictures for people, never for the game: enlarged contact sheets with numbered frames, and
// a mock battle on black as the 16-bit display would show it.

#include <filesystem>
#include <vector>

#include "Picture.h"

namespace art {

// `pictures` holds Arrow, Dot, Explosion, Missle, Ship1..Ship4 and Pointer by name.
void WritePreviews(const std::vector<Picture>& pictures, const std::filesystem::path& folder);

} // namespace art
