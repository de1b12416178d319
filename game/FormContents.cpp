// What the form carries inside the program: the pointer picture, the pictures, the sounds.
#include "assets/EmbeddedAssets.h"
#include "game/GameForm.h"

void TGameForm::LoadStoredContents() {
    const auto pointer = assets::FindEmbedded("Pointer.bmp");
    if (!pointer.empty()) {
        TBitmap picture;
        picture.LoadFromBytes(pointer);
        MouseImage.SetBitmap(picture);
    }
}
