/*
 * Picks the presentation path from strings alone and probes the file system for a graphics device.
 * A recognised override settles the choice before the renderer names are looked at; otherwise
 * those names decide, compared in lower case, and the rule that won is recorded as the reason.
 */
#include "platform/PresentPath.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    static constexpr std::array<std::string_view, 4> kNames = {"llvmpipe", "softpipe", "swrast",
                                                               "software rasterizer"};
    const std::string lower = Lower(glRenderer);
    // A substring is enough, so "llvmpipe (LLVM, 256 bits)" matches too.
    return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view name) {
        return lower.find(name) != std::string::npos;
    });
}

} // namespace

PresentChoice ChoosePresentPath(std::string_view override, std::string_view rendererName,
                                std::string_view glRenderer) {
    const std::string asked = Lower(override);
    if (asked == "software") return {PresentPath::Software, "asked for by SPACEBATTLE_PRESENT"};
    if (asked == "hardware") return {PresentPath::Hardware, "asked for by SPACEBATTLE_PRESENT"};
    PresentChoice choice;
    const std::string name = Lower(rendererName);
    // SDL calls its own unaccelerated renderer "software".
    if (name.empty() || name == "software")
        choice = {PresentPath::Software, "no accelerated renderer"};
    else if (IsSoftwareRasteriser(glRenderer))
        choice = {PresentPath::Software, "the accelerated renderer is a software rasteriser (" +
                                             std::string(glRenderer) + ")"};
    else
        choice = {PresentPath::Hardware, "accelerated renderer " + std::string(rendererName)};
    // Both valid words have returned by now, so any text left, such as "gpu", was ignored.
    choice.OverrideIgnored = !asked.empty();
    return choice;
}

bool HasGpuDevice(const std::filesystem::path& driFolder,
                  const std::filesystem::path& nvidiaDevice) {
    std::error_code error;
    if (std::filesystem::exists(nvidiaDevice, error)) return true;
    // With the error code, a missing or unreadable folder ends the loop instead of throwing, and
    // the answer is false.
    for (std::filesystem::directory_iterator entry(driFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with("card") || name.starts_with("renderD")) return true;
    }
    return false;
}
