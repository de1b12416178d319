#pragma once
// The real program: SDL devices, the message loop, and the application object around a form.

#include <functional>
#include <memory>

#include "platform/DXForm.h"
#include "platform/ScreenOptions.h"

using FormFactory = std::function<std::unique_ptr<TDXForm>(Host&)>;

// Runs until the main form closes; returns the process exit status.
int RunSdlApplication(const FormFactory& makeForm, const ScreenOptions& screen = {});
