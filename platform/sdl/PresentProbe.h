#pragma once
// Finds out, once at start, which present path suits this machine (see PresentPath.h).

#include "platform/PresentPath.h"

// Reads SPACEBATTLE_PRESENT, and unless it decides, makes an accelerated renderer on a hidden
// window of its own to learn its name and, for OpenGL, the renderer string behind it.
PresentChoice ProbePresentPath();
