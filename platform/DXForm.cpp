/*
 * Runs the form's idle step and spaces out attempts to reopen a failing sound output.
 */
#include "platform/DXForm.h"

#include <iostream>

bool TDXForm::Idle(bool applicationActive) {
    const std::uint32_t now = host_.Time.Milliseconds();
    if (soundRetry_.Due(now)) TrySound(now);
    // Stored before the timer runs, so that a frame tick reads the current value.
    applicationActive_ = applicationActive;
    return FormTimer().Idle(applicationActive);
}

void TDXForm::SoundOutputChanged() {
    const std::uint32_t now = host_.Time.Milliseconds();
    if (soundRetry_.Changed(now)) return TrySound(now);
    // Left closed here; Idle tries again once soundRetry_ says it is due.
    CloseSound();
    // Said once: a line for every try would fill the log.
    if (!toldSoundRetry_)
        std::cerr << "spacebattle: the sound output fails as soon as it opens; trying again "
                     "less and less often"
                  << std::endl;
    toldSoundRetry_ = true;
}

void TDXForm::TrySound(std::uint32_t now) {
    if (ReopenSound()) soundRetry_.Opened(now);
}
