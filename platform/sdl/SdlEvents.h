#pragma once
// Hands each of the machine's events to the form or the device it concerns.

#include <SDL_events.h>

class TDXForm;
class TDXDraw;
class RunObserver;
class SdlDisplay;
class SdlAudioDevice;

// Closing, pointer moves and buttons go to the form; the renderer losing its textures to the
// display, which restores them at the next can-draw test; a sound output that went away while
// ours, or one that came while we had none, to the form's sound device, which opens afresh.
void DispatchSdlEvent(const SDL_Event& event, TDXForm& form, SdlDisplay& display,
                      const SdlAudioDevice& audio);

// Tells `observer` of a pointer event the form was just given, in surface pixels.
void ObserveSdlEvent(const SDL_Event& event, const TDXDraw& draw, RunObserver& observer);
