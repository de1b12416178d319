#pragma once
// The X screen's modes as the program found them, kept on a connection of our own so that
// they can be put back when the program dies in a way that SDL cannot clean up after (a crash,
// a broken connection, a hang). The normal way out leaves that to SDL.

#include <memory>

class ScreenModeKeeper {
  public:
    // Notes the mode of every CRTC of the default X display; keeps nothing without X or RandR.
    ScreenModeKeeper();
    ~ScreenModeKeeper();
    ScreenModeKeeper(const ScreenModeKeeper&) = delete;
    ScreenModeKeeper& operator=(const ScreenModeKeeper&) = delete;

    // Puts the noted modes back; does nothing when there are none. Not for signal handlers:
    // call it from an ordinary thread.
    void Restore();

  private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};
