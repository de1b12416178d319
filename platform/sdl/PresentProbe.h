#pragma once
// Finds out, once at start, which present path suits this machine (see PresentPath.h).
//
// Learning the accelerated renderer's name means making one, and with Mesa that loads the
// whole OpenGL stack (LLVM included) and starts its threads, for the life of the process. So
// the renderer is made in a short-lived child process, started before SDL opens the display
// and working while the game sets itself up; the game keeps only the answer.

#include <sys/types.h>

#include "platform/PresentPath.h"

class PresentProbe {
  public:
    // Reads SPACEBATTLE_PRESENT; unless it decides, starts the child. Call before SDL_Init.
    PresentProbe();
    // A child still running is stopped.
    ~PresentProbe();
    PresentProbe(const PresentProbe&) = delete;
    PresentProbe& operator=(const PresentProbe&) = delete;

    // The choice; the first call waits for the child (a few seconds at most).
    PresentChoice Result();

  private:
    void Collect();

    std::string override_;
    pid_t child_ = -1;
    int answer_ = -1; // the read end of the child's pipe
    bool collected_ = false;
    std::string rendererName_;
    std::string glRenderer_;
};
