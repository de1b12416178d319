// Draws the game's pictures and writes them as BMP files into the folder given:
//   make_art OUTDIR [--preview PREVIEWDIR]
// Everything is drawn from fixed shapes and seeds, so the files come out the same each run.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "BmpWriter.h"
#include "CraftDesigns.h"
#include "Cursors.h"
#include "Explosion.h"
#include "PictureChecks.h"
#include "Preview.h"
#include "RotationSheets.h"

namespace {

using namespace art;

// A picture added here also needs its own branch in CheckAll, unless its name starts with "Ship";
// without one it gets only the see-through check.
std::vector<Picture> DrawAll() {
    std::vector<Picture> pictures;
    pictures.push_back(ArrowPicture());
    pictures.push_back(DotPicture());
    pictures.push_back(ExplosionStrip());
    pictures.push_back(MissileSheet(MissileDesign()));
    pictures.push_back(ShipSheet("Ship1", Ship1Design()));
    pictures.push_back(ShipSheet("Ship2", Ship2Design()));
    pictures.push_back(ShipSheet("Ship3", Ship3Design()));
    pictures.push_back(ShipSheet("Ship4", Ship4Design()));
    pictures.push_back(PointerPicture());
    return pictures;
}

// Returns nothing, so only an exception leaving it keeps main from going on to write the files.
// Checks are chosen by picture name, which is also the output file's name.
void CheckAll(const std::vector<Picture>& pictures) {
    CheckSharedPalette();
    for (const Picture& p : pictures) {
        CheckSeeThroughSafety(p);
        if (p.name == "Arrow") CheckLayout(p, 15, 15, 4, 13, 13);
        if (p.name == "Dot") CheckLayout(p, 1, 1, 4, 1, 1);
        if (p.name == "Pointer") {
            CheckLayout(p, 15, 15, 8, 15, 15);
            CheckPointerTip(p);
        }
        if (p.name == "Explosion") {
            CheckLayout(p, 256, 32, 8, 32, 32);
            CheckExplosionExtents(p);
        }
        if (p.name == "Missle") {
            CheckLayout(p, 144, 120, 32, 24, 20);
            CheckRotationFrames(p, 10, 10, 10.5);
            CheckMissileRightColumnsEmpty(p);
            CheckEdgesReadable(p, 60);
        }
        if (p.name.starts_with("Ship")) {
            CheckLayout(p, 192, 192, 8, 32, 32);
            CheckRotationFrames(p, 16, 16, 16);
            CheckEdgesReadable(p, 60);
        }
    }
}

int Usage() {
    std::cerr << "usage: make_art OUTDIR [--preview PREVIEWDIR]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) return Usage();
    // Compared as a std::string because comparing the raw pointers would compare addresses, not
    // text.
    if (argc == 4 && std::string(argv[2]) != "--preview") return Usage();
    try {
        // Everything is drawn and checked before the folder is touched, so an exception here
        // leaves earlier output as it was.
        const std::vector<Picture> pictures = DrawAll();
        CheckAll(pictures);
        const std::filesystem::path out = argv[1];
        // Creates missing parent folders too, and accepts a folder that already exists.
        std::filesystem::create_directories(out);
        for (const Picture& p : pictures)
            WriteFileBytes(out / (p.name + ".bmp"), EncodeBmp(p));
        // Previews come last, so the BMP files are already written if this step throws.
        if (argc == 4) WritePreviews(pictures, argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "make_art: " << e.what() << '\n';
        // 1 means the work failed, while 2 from Usage means the arguments were wrong.
        return 1;
    }
    return 0;
}
