#pragma once
// Turns a recording into the output's sample format with SDL's own converter.

#include <SDL_audio.h>

#include "platform/Mixer.h"
#include "platform/Wave.h"

// The recording's samples at the rate and channel count of `output`, as signed 16-bit
// native-endian samples; a mono recording sounds the same on every channel.
// `output.format` must be AUDIO_S16SYS. Throws std::runtime_error when SDL cannot convert.
SoundSamples ConvertForOutput(const TWave& wave, const SDL_AudioSpec& output);
