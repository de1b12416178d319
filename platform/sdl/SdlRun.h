#pragma once
// The real program: SDL devices, the message loop, and the application object around a form.

#include <functional>
#include <memory>

#include "platform/DXForm.h"
#include "platform/RunObserver.h"
#include "platform/ScreenOptions.h"

using FormFactory = std::function<std::unique_ptr<TDXForm>(Host&)>;

// Runs until the main form closes; returns the process exit status. `observer`, when given,
// is told the input the game gets and every idle pass, in order. When SPACEBATTLE_LAST_FRAME
// names a file, the frame shown last is written there as BMP at the end (for tests).
int RunSdlApplication(const FormFactory& makeForm, const ScreenOptions& screen = {},
                      RunObserver* observer = nullptr);
