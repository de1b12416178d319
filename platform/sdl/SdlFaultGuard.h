#pragma once
// What can end the real program from outside: termination signals (also while a modal error
// box waits for a click), crash signals, and X errors (the window destroyed by another program,
// the connection to the X server lost). Each ends the program promptly with the screen's mode
// as it was found.
//
// Signal handlers only set a flag and write a byte to a pipe; a watcher thread does the rest:
// it closes a message box that is showing (SDL shows it from a child process it waits for),
// wakes the event loop, and puts the screen's mode back and exits if the program does not end
// by itself within a few seconds.

#include <SDL.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/sdl/ScreenModeKeeper.h"

class SdlFaultGuard {
  public:
    // Before SDL_Init: SDL is told to leave the termination signals to us.
    SdlFaultGuard();
    ~SdlFaultGuard();
    SdlFaultGuard(const SdlFaultGuard&) = delete;
    SdlFaultGuard& operator=(const SdlFaultGuard&) = delete;

    // After the video subsystem has started: our X error handlers replace SDL's, whose own
    // deadlocks when it talks to the server from inside Xlib's error handling.
    void WatchX();
    // The game's window, whose destruction ends the program.
    void WatchWindow(SDL_Window* window);

    // The termination signal that asked us to end, or 0.
    int Signal() const;
    // Whether a message box was showing when the signal came, so that a failure was cut short.
    bool InterruptedABox() const { return interruptedBox_; }
    // Why the X display cannot be used any more, or empty.
    std::string DisplayLost() const;
    bool MustEnd() const { return Signal() != 0 || !DisplayLost().empty(); }
    // Puts the screen's modes back as they were found, through a connection of our own.
    void RestoreScreen() { modes_.Restore(); }

  private:
    void Watch();
    void CloseMessageBoxes();

    ScreenModeKeeper modes_;
    int pipe_[2] = {-1, -1};
    int crashDone_ = -1; // written by the watcher once the mode is back after a crash
    std::atomic<bool> interruptedBox_ = false;
    bool xWatched_ = false;
    std::thread watcher_;
};
