#pragma once
// How finished frames reach the screen, chosen once at start.
//
// Hardware: SDL's accelerated renderer, presenting on the vertical blank (no tearing).
// Software: our own scaler into the window's memory, paced to the refresh by a timer; taken
// where the only accelerated renderer is a software rasteriser (Mesa's llvmpipe, softpipe,
// swrast), which costs far more than it saves.

#include <filesystem>
#include <string>
#include <string_view>

enum class PresentPath { Software, Hardware };

struct PresentChoice {
    PresentPath Path = PresentPath::Software;
    // Why, for the log: which rule decided.
    std::string Reason;
    // The variable was set to something other than the two values, and left aside.
    bool OverrideIgnored = false;
};

// The environment variable that overrides the choice: "software" or "hardware".
inline constexpr const char* kPresentPathVariable = "SPACEBATTLE_PRESENT";

// `override` is the variable's value (empty when unset); `rendererName` is the name of the
// accelerated renderer SDL would make (empty when it makes none); `glRenderer` is the OpenGL
// renderer string behind it, when it is an OpenGL one.
PresentChoice ChoosePresentPath(std::string_view override, std::string_view rendererName,
                                std::string_view glRenderer);

// Whether the machine shows a graphics device an accelerated renderer could run on: a DRM node
// (card* or renderD*) in `driFolder`, or `nvidiaDevice`. Without one, the only OpenGL is a
// software rasteriser, and there is no need to ask a renderer its name.
bool HasGpuDevice(const std::filesystem::path& driFolder = "/dev/dri",
                  const std::filesystem::path& nvidiaDevice = "/dev/nvidia0");
