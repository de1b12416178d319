// Draws the application icon at the sizes desktops ask for, as a hicolor icon tree:
//   make_icons OUTDIR NAME   writes OUTDIR/<n>x<n>/apps/NAME.png for n = 16 ... 256
//   make_icons --rgba SIZE FILE   writes one size as plain RGBA bytes, top row first, for the
//                                 game's window (no image decoder needed to show it)

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "BmpWriter.h"
#include "Icon.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--rgba") {
        const int size = std::atoi(argv[2]);
        if (size < 16 || size > 256) {
            std::cerr << "make_icons: --rgba takes a size from 16 to 256\n";
            return 2;
        }
        const art::IconImage icon = art::DrawIcon(size);
        std::vector<std::uint8_t> bytes;
        for (const art::Rgba& p : icon.pixels)
            bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
        art::WriteFileBytes(argv[3], bytes);
        return 0;
    }
    if (argc != 3) {
        std::cerr << "usage: make_icons OUTDIR NAME\n";
        return 2;
    }
    try {
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const art::IconImage icon = art::DrawIcon(size);
            const auto folder = std::filesystem::path(argv[1]) /
                                (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            std::filesystem::create_directories(folder);
            art::WriteFileBytes(folder / (std::string(argv[2]) + ".png"),
                                art::EncodePng(size, size, icon.pixels));
        }
    } catch (const std::exception& e) {
        std::cerr << "make_icons: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
