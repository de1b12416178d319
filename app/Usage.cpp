#include "app/Options.h"
#include "app/Version.h"

std::string VersionText() {
    return std::string("spacebattle ") + SPACEBATTLE_VERSION;
}

std::string UsageText() {
    return "Usage: spacebattle [OPTION]...\n"
           "A four-player space battle for one keyboard.\n"
           "\n"
           "Options:\n" +
           FormatOptionRows(OptionTable()) +
           "\n"
           "Keys:       Fire      Faster    Slower    Turn left Turn right\n"
           "  Player 1  Shift     W         S         A         D\n"
           "  Player 2  H         I         K         J         L\n"
           "  Player 3  Keypad 0  Up        Down      Left      Right\n"
           "  Player 4  Keypad +  Keypad 8  Keypad 5  Keypad 4  Keypad 6\n"
           "Escape leaves a battle; the menus are worked with the mouse.\n"
           "\n"
           "Keys, pads, volume and the display can be changed in the settings file,\n"
           "$XDG_CONFIG_HOME/spacebattle/settings.toml (~/.config/spacebattle/settings.toml),\n"
           "with spacebattle-setup; options given here go over the file.\n"
           "\n"
           "Report bugs at " SPACEBATTLE_BUG_URL "\n";
}
