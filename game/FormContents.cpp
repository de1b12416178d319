// What the form carries inside the program: the pointer picture, the pictures, the sounds.
#include <stdexcept>
#include <string>

#include "assets/EmbeddedAssets.h"
#include "game/GameForm.h"

namespace {

struct StoredPicture {
    const char* name;
    int patternWidth;
    int patternHeight;
    TColor transparentColor;
};

// Each name serves twice: as the list item's name and, with ".bmp" added, as the embedded file to
// load, so "Dot" reads Dot.bmp.
constexpr StoredPicture kPictures[] = {
    {"Arrow", 13, 13, clTeal},   {"Dot", 0, 0, clBlue},      {"Explosion", 32, 32, clWhite},
    {"Missle", 24, 20, clBlack}, {"Ship1", 32, 32, clBlack}, {"Ship2", 32, 32, clBlack},
    {"Ship3", 32, 32, clBlack},  {"Ship4", 32, 32, clBlack},
};

constexpr const char* kSounds[] = {"AsteroidBoom", "GunShot", "HighScore", "LevelDone", "ShipBoom"};

// Turns an empty result into an exception naming the file. LoadStoredContents runs inside the
// form's constructor, so one missing picture, sound or font stops the form from being made.
std::span<const std::uint8_t> Embedded(const std::string& fileName) {
    const auto bytes = assets::FindEmbedded(fileName);
    if (bytes.empty()) throw std::runtime_error("Missing embedded file " + fileName);
    return bytes;
}

} // namespace

void TGameForm::LoadStoredContents() {
    // The pointer picture may be absent: it is looked up directly, not through Embedded, and
    // MouseImage then stays as it was.
    const auto pointer = assets::FindEmbedded("Pointer.bmp");
    if (!pointer.empty()) {
        TBitmap picture;
        picture.LoadFromBytes(pointer);
        MouseImage.SetBitmap(picture);
    }

    for (const StoredPicture& stored : kPictures) {
        TPictureCollectionItem& item = DXImageList.Add();
        item.Name = stored.name;
        item.Picture.LoadFromBytes(Embedded(std::string(stored.name) + ".bmp"));
        item.PatternWidth = stored.patternWidth;
        item.PatternHeight = stored.patternHeight;
        item.TransparentColor = stored.transparentColor;
        item.Transparent = true;
        item.SystemMemory = false;
    }

    for (const char* name : kSounds) {
        TWaveCollectionItem& item = DXWaveList.Add();
        item.Name = name;
        item.Wave.LoadFromBytes(Embedded(std::string(name) + ".wav"));
        item.Looped = false;
        item.MaxPlayingCount = 0;
    }

    // Only a view is kept, no copy, so these bytes must stay valid while DXDrawInitialize can
    // still hand them to the canvas.
    fallbackFont_ = Embedded("DejaVuSans.ttf");

    // The sound device starts as soon as the form is loaded.
    if (DXSound.AutoInitialize) DXSound.Initialize();
}
